// Cost of one CaptureTextureAsyncV1 at 1080x1920 on the main thread (read-back of the 702x1248
// target at the end of its second frame, where it completes; compression on background threads from
// there; level 0's blocks taken in by the texture's first read at the start of the next frame's
// drawing, where a renderer first uploads it, the smaller levels' a frame later, where it adds
// them: the end-of-frame tails of its frames and those two waits added up)
// beside its floor measured in the same run, the two in
// interleaved blocks of up to 5: a bare read-back of the same target plus stb_dxt high-quality
// compression of that image split over all usable cores. Goal: capture <= 1.3 x floor, identical bytes whatever the thread count, mean
// absolute error per channel <= 2.0 of 255. For context it also prints single-threaded compression
// and the GL driver's own compress-on-upload.
//
// Photo quality: the captured photo's level 0 and level 1 (what a photo shown at under about 70 % of
// its size samples) against the direct render of the same frame, as PSNR and as the peak and 99th
// percentile error at the render's high-contrast edges, where block encoders leave halos; then each
// encoder on the same picture with its single-threaded cost, the figures the mip levels' encoder
// (kMipLevelQuality) was chosen by.
//
// Usage: bench_capture [captures] [--block B]   (default 30 captures, at least 20, blocks of 5)

#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "app/scenes/BenchSet.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/WorkerPool.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlResources.h"
#include "game/studio/MainCamera.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

using bench::Figures;
using bench::Summarise;

// How close a compressed image comes to its source: the PSNR over the colour channels, and at the
// source's high-contrast edges (a pixel whose colour differs by at least kEdgeContrast of 255 in some
// channel from a 4-neighbour), where block encoders leave their halos, the largest and the 99th
// percentile of the per-pixel error (the largest channel difference).
constexpr int kEdgeContrast = 64;
struct Quality {
    double psnr = 0.0;
    int edgePeak = 0;
    int edgeP99 = 0;
    std::size_t edgePixels = 0;
};
Quality Compare(const std::uint8_t* reference, const std::uint8_t* test, int width, int height) {
    Quality q;
    double squared = 0.0;
    std::vector<int> edgeErrors;
    auto at = [&](const std::uint8_t* image, int x, int y) { return image + (static_cast<std::size_t>(y) * width + x) * 4; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* r = at(reference, x, y);
            const std::uint8_t* t = at(test, x, y);
            int error = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(r[c]) - int(t[c]));
                squared += double(d) * d;
                error = std::max(error, d);
            }
            int contrast = 0;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int n = 0; n < 4; ++n) {
                if (nx[n] < 0 || ny[n] < 0 || nx[n] >= width || ny[n] >= height) continue;
                const std::uint8_t* o = at(reference, nx[n], ny[n]);
                for (int c = 0; c < 3; ++c) contrast = std::max(contrast, std::abs(int(r[c]) - int(o[c])));
            }
            if (contrast >= kEdgeContrast) edgeErrors.push_back(error);
        }
    }
    const double mse = squared / (3.0 * width * height);
    q.psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    q.edgePixels = edgeErrors.size();
    if (!edgeErrors.empty()) {
        std::sort(edgeErrors.begin(), edgeErrors.end());
        q.edgePeak = edgeErrors.back();
        q.edgeP99 = edgeErrors[std::min(edgeErrors.size() - 1, edgeErrors.size() * 99 / 100)];
    }
    return q;
}

void PrintQuality(const char* what, const Quality& q, const char* note) {
    std::printf("%-28s PSNR %6.2f dB   edge error peak %3d  p99 %3d of 255 (%zu edge pixels)  %s\n", what, q.psnr, q.edgePeak,
                q.edgeP99, q.edgePixels, note);
}

std::array<double, 3> MeanError(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 3; ++c) sum[c] += std::abs(int(a[i + c]) - int(b[i + c]));
    }
    for (double& s : sum) s /= static_cast<double>(a.size() / 4);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv, 30);
    const int captures = options.frames;
    constexpr int kWidth = 1080, kHeight = 1920, kTargetWidth = 702, kTargetHeight = 1248;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Time::Reset();
    std::printf("bench_capture: screen %dx%d, target %dx%d, %s, %d usable cores (pool of %d), %d captures\n", kWidth,
                kHeight, kTargetWidth, kTargetHeight, context->RendererName().c_str(), engine::UsableCoreCount(),
                engine::WorkerPool::Shared().Size(), captures);

    engine::World world;
    world.FixedStep(1.0 / 60.0);
    // The end-of-frame phase (where the capture reads back and compresses) runs between the end of
    // the render phase and the start of the present phase; these two hooks bracket it. The present
    // hook goes in before the renderer's so it runs first.
    Clock::time_point renderEnd, presentStart;
    const engine::HookHandle presentHook = world.AddHook(engine::World::Phase::Present, [&] { presentStart = Clock::now(); });
    // Goes in before the renderer's hook: the texture's reads at the start of the drawing, as a
    // renderer's upload reads it: level 0 in the frame after the capture, the smaller levels in the
    // frame after that.
    std::shared_ptr<engine::Texture2D> awaitingTakeIn, awaitingSmaller;
    double takeInMs = 0.0, smallerMs = 0.0;
    const engine::HookHandle takeInHook = world.AddHook(engine::World::Phase::Render, [&] {
        if (awaitingSmaller) {
            const auto start = Clock::now();
            if (awaitingSmaller->StoredLevelCount() != awaitingSmaller->MipmapCount()) std::printf("warning: levels missing\n");
            smallerMs = Ms(start, Clock::now());
            awaitingSmaller.reset();
        }
        if (!awaitingTakeIn) return;
        const auto start = Clock::now();
        if (awaitingTakeIn->RawData().empty()) std::printf("warning: level 0 missing\n");
        takeInMs = Ms(start, Clock::now());
        awaitingSmaller = std::move(awaitingTakeIn);
    });
    engine::Renderer renderer(world, *context);
    const engine::HookHandle renderHook = world.AddHook(engine::World::Phase::Render, [&] {
        glFinish();  // the frame's drawing is not part of the capture's cost
        renderEnd = Clock::now();
    });

    world.GetScene().BeginLoad();
    const auto set = Corvane::Covertake::App::BenchSet::Build(world.GetScene());
    world.GetScene().EndLoad();
    set.periodicCapture->EveryFrames(1 << 30);  // only the rig's captures run here
    const engine::Ref<Corvane::Covertake::MainCamera> rig = set.rig;
    for (int i = 0; i < 30; ++i) world.Step();

    // ---- The floor's target: the same size, drawn once by the rig's camera ------------------------
    auto target = engine::RenderTarget::Create(kTargetWidth, kTargetHeight, 20);
    const std::shared_ptr<engine::RenderTarget> screenTarget = rig->Camera()->TargetTexture();
    rig->Camera()->TargetTexture(target);
    world.Step();
    rig->Camera()->TargetTexture(screenTarget);
    world.Step();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTargetWidth) * kTargetHeight * 4);
    engine::ByteBuffer blocks;

    // ---- Captures and floor in interleaved blocks ---------------------------------------------------
    // The capture: its tail (read-back, apply, compress) between the end of the drawing and the present
    // of the frame it completes in. The floor: the same target read back and compressed, nothing else.
    std::vector<double> captureMs, worstMs, floorMs, readMs, baseWaitMs, smallerWaitMs, readTailMs;
    std::shared_ptr<engine::Texture2D> last;
    // The capture's cost on the main thread: the end-of-frame tails of all the frames it runs over,
    // added up; `worst` gets the largest single tail (what one frame pays).
    auto captureOnce = [&](double& worst) {
        auto task = rig->CameraScrenCapture()->CaptureTextureAsyncV1();
        int frames = 0;
        double sum = 0.0;
        worst = 0.0;
        double tail = 0.0;
        while (!task.IsDone()) {
            world.Step();
            ++frames;
            tail = Ms(renderEnd, presentStart);
            sum += tail;
            worst = std::max(worst, tail);
        }
        readTailMs.push_back(tail);
        if (frames != 2) std::printf("warning: capture took %d frames\n", frames);
        last = task.Result();
        awaitingTakeIn = last;
        world.Step();
        sum += takeInMs;
        worst = std::max(worst, takeInMs + Ms(renderEnd, presentStart));
        world.Step();
        sum += smallerMs;
        baseWaitMs.push_back(takeInMs);
        smallerWaitMs.push_back(smallerMs);
        worst = std::max(worst, smallerMs + Ms(renderEnd, presentStart));
        return sum;
    };
    auto floorOnce = [&](double& readBackMs) {
        glFinish();
        const auto start = Clock::now();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, engine::gl::FramebufferName(*target));
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const auto read = Clock::now();
        blocks = engine::CompressDxt(pixels.data(), kTargetWidth, kTargetHeight, 4, engine::DxtFormat::DXT5,
                                     engine::DxtQuality::High);
        const auto end = Clock::now();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        readBackMs = Ms(start, read);
        return Ms(start, end);
    };
    double ignoredRead = 0.0, ignoredWorst = 0.0;
    for (int i = 0; i < 2; ++i) {  // warm-up
        captureOnce(ignoredWorst);
        floorOnce(ignoredRead);
    }
    const int block = std::max(1, std::min(options.block, 5));
    std::vector<double> blockRatios;
    for (int done = 0; done < captures; done += block) {
        const int count = std::min(block, captures - done);
        std::vector<double> c, f;
        for (int i = 0; i < count; ++i) {
            double worst = 0.0;
            c.push_back(captureOnce(worst));
            worstMs.push_back(worst);
        }
        for (int i = 0; i < count; ++i) {
            double read = 0.0;
            f.push_back(floorOnce(read));
            readMs.push_back(read);
        }
        blockRatios.push_back(Summarise(c).median / Summarise(f).median);
        captureMs.insert(captureMs.end(), c.begin(), c.end());
        floorMs.insert(floorMs.end(), f.begin(), f.end());
    }
    const Figures capture = Summarise(captureMs);
    const Figures worstFrame = Summarise(worstMs);
    const Figures floor = Summarise(floorMs);
    const Figures readBack = Summarise(readMs);
    const Figures blockRatio = Summarise(blockRatios);

    // The quality checks below compare a capture with the floor's read-back of the same picture:
    // time stands still while both are taken.
    engine::Time::TimeScale(0.0f);
    for (int i = 0; i < 3; ++i) world.Step();
    captureOnce(ignoredWorst);
    rig->Camera()->TargetTexture(target);
    world.Step();
    rig->Camera()->TargetTexture(screenTarget);
    floorOnce(ignoredRead);
    engine::Time::TimeScale(1.0f);

    // ---- Context: one thread, identical bytes, quality, the driver's own compression ----------------
    std::vector<double> singleMs;
    engine::ByteBuffer singleBlocks;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        singleBlocks = engine::CompressDxt(pixels.data(), kTargetWidth, kTargetHeight, 4, engine::DxtFormat::DXT5,
                                           engine::DxtQuality::High, 1);
        singleMs.push_back(Ms(start, Clock::now()));
    }
    const bool identical = singleBlocks == blocks &&
                           engine::CompressDxt(pixels.data(), kTargetWidth, kTargetHeight, 4, engine::DxtFormat::DXT5,
                                               engine::DxtQuality::High, 3) == blocks;
    const auto ourError = MeanError(pixels, engine::DecodeDxt(blocks.data(), kTargetWidth, kTargetHeight, engine::DxtFormat::DXT5));
    const auto captureError = MeanError(pixels, last->GetPixelsRGBA());

    GLuint driverTexture = 0;
    glGenTextures(1, &driverTexture);
    glBindTexture(GL_TEXTURE_2D, driverTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto driverStart = Clock::now();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kTargetWidth, kTargetHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glFinish();
    const double driverMs = Ms(driverStart, Clock::now());
    GLint driverSize = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &driverSize);
    std::vector<std::uint8_t> driverBlocks(static_cast<std::size_t>(std::max(driverSize, 0)));
    if (!driverBlocks.empty()) glGetCompressedTexImage(GL_TEXTURE_2D, 0, driverBlocks.data());
    glDeleteTextures(1, &driverTexture);

    // ---- Photo quality: the captured photo against the direct render (the floor's read-back) ---------
    // Level 0 is drawn when the photo is shown at about its size or larger (the retouch print, the
    // cover); level 1 when it is shown at under about 70 % (the sampler picks the nearest level), as
    // the verdict's prints and the gallery's covers are on some screens.
    const std::vector<std::uint8_t> capturedPixels = last->GetPixelsRGBA();
    const Quality captured0 = Compare(pixels.data(), capturedPixels.data(), kTargetWidth, kTargetHeight);
    const int halfWidth = kTargetWidth / 2, halfHeight = kTargetHeight / 2;
    const std::vector<std::vector<std::uint8_t>> chain = engine::BuildMipChain(pixels.data(), kTargetWidth, kTargetHeight, 4);
    Quality captured1;
    if (last->StoredLevelCount() > 1) {
        const std::span<const std::uint8_t> level1 = last->LevelData(1);
        const std::vector<std::uint8_t> decoded = engine::DecodeDxt(level1.data(), halfWidth, halfHeight, engine::DxtFormat::DXT5);
        captured1 = Compare(chain.front().data(), decoded.data(), halfWidth, halfHeight);
    }
    // The encoders on the same picture, one thread each: what a level costs and what it looks like.
    struct EncoderFigures {
        const char* name;
        engine::DxtQuality quality;
        double level0Ms = 0.0;
        Quality level0, level1;
    };
    std::array<EncoderFigures, 3> encoders{{{"one-pass box fit", engine::DxtQuality::Fast, 0.0, {}, {}},
                                            {"stb_dxt principal axis", engine::DxtQuality::Normal, 0.0, {}, {}},
                                            {"stb_dxt refined", engine::DxtQuality::High, 0.0, {}, {}}}};
    for (EncoderFigures& encoder : encoders) {
        std::vector<double> ms;
        engine::ByteBuffer encoded;
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            encoded = engine::CompressDxt(pixels.data(), kTargetWidth, kTargetHeight, 4, engine::DxtFormat::DXT5, encoder.quality, 1);
            ms.push_back(Ms(start, Clock::now()));
        }
        encoder.level0Ms = Summarise(ms).median;
        encoder.level0 = Compare(pixels.data(), engine::DecodeDxt(encoded.data(), kTargetWidth, kTargetHeight, engine::DxtFormat::DXT5).data(),
                                 kTargetWidth, kTargetHeight);
        const engine::ByteBuffer half = engine::CompressDxt(chain.front().data(), halfWidth, halfHeight, 4, engine::DxtFormat::DXT5,
                                                            encoder.quality, 1);
        encoder.level1 = Compare(chain.front().data(), engine::DecodeDxt(half.data(), halfWidth, halfHeight, engine::DxtFormat::DXT5).data(),
                                 halfWidth, halfHeight);
    }

    // The smaller levels together, on the whole pool, with each encoder: what the choice of the mip
    // levels' encoder adds to a capture's background work.
    auto mipLevelsMs = [&](engine::DxtQuality quality) {
        std::vector<engine::DxtSource> sources;
        int w = kTargetWidth, h = kTargetHeight;
        for (const std::vector<std::uint8_t>& level : chain) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            sources.push_back({level.data(), w, h, quality});
        }
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            engine::CompressDxtImages(sources, 4, engine::DxtFormat::DXT5);
            ms.push_back(Ms(start, Clock::now()));
        }
        return Summarise(ms).median;
    };
    const double fastMipsMs = mipLevelsMs(engine::DxtQuality::Fast);
    const double normalMipsMs = mipLevelsMs(engine::DxtQuality::Normal);

    bench::PrintFigures("capture V1 tail", capture, "(main thread: read-back and hand-over, the waits for the blocks at the next two frames' drawing)");
    bench::PrintFigures("  worst frame", worstFrame, "(the largest single frame tail of a capture)");
    std::printf("  parts (medians)  read-back frame's tail %.3f ms   wait for level 0 %.3f ms   for the smaller levels %.3f ms\n",
                Summarise(readTailMs).median, Summarise(baseWaitMs).median, Summarise(smallerWaitMs).median);
    char floorNote[96];
    std::snprintf(floorNote, sizeof floorNote, "(read-back %.3f ms + compression on %d threads)", readBack.median,
                  engine::WorkerPool::Shared().Size());
    bench::PrintFigures("floor", floor, floorNote);
    std::printf("%-16s median %8.2f x    p95 %8.2f x    p99 %8.2f x    blocks %.2f x (%.2f..%.2f)   goal median <= 1.3\n",
                "ratio", capture.median / floor.median, capture.p95 / floor.p95, capture.p99 / floor.p99, blockRatio.median,
                *std::min_element(blockRatios.begin(), blockRatios.end()),
                *std::max_element(blockRatios.begin(), blockRatios.end()));
    std::printf("one thread        median %7.3f ms   (compression alone)\n", Summarise(singleMs).median);
    std::printf("identical bytes for 1, 3 and %d threads: %s\n", engine::WorkerPool::Shared().Size(), identical ? "yes" : "NO");
    std::printf("mean abs error    ours %.2f %.2f %.2f   captured texture %.2f %.2f %.2f   goal <= 2.0\n", ourError[0],
                ourError[1], ourError[2], captureError[0], captureError[1], captureError[2]);
    if (driverBlocks.size() == blocks.size()) {
        const auto driverError =
            MeanError(pixels, engine::DecodeDxt(driverBlocks.data(), kTargetWidth, kTargetHeight, engine::DxtFormat::DXT5));
        std::printf("driver upload     %7.3f ms   mean abs error %.2f %.2f %.2f\n", driverMs, driverError[0], driverError[1],
                    driverError[2]);
    }
    PrintQuality("captured photo, level 0", captured0, "(against the direct render)");
    PrintQuality("captured photo, level 1", captured1, "(against the direct render box-filtered to half size)");
    for (const EncoderFigures& encoder : encoders) {
        std::printf("encoder %-22s level 0 %7.3f ms on one thread\n", encoder.name, encoder.level0Ms);
        PrintQuality("  level 0", encoder.level0, "");
        PrintQuality("  level 1", encoder.level1, "");
    }
    std::printf("mip levels 1.. on %d threads: one-pass box fit %.3f ms, principal axis %.3f ms (in use: %s)\n",
                engine::WorkerPool::Shared().Size(), fastMipsMs, normalMipsMs,
                engine::kMipLevelQuality == engine::DxtQuality::Fast ? "box fit" : "principal axis");
    return identical ? 0 : 1;
}
