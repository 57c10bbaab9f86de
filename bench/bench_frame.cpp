// Frame cost of the benchmark set at 1080x1920 on the headless surface, beside a bare frame (clear,
// present, finish) measured in the same run, the two in interleaved blocks. Each frame is timed from
// the start of the world step to the end of a glFinish, so the GPU's work is counted. The set's
// monitor captures every 30 frames, so its p95 and p99 are the frames a capture lands in.
// Goals: scene median <= 3 x the bare median; scene p99 <= 2 x its own median.
//
// Usage: bench_frame [frames] [--block B]   (default 400 frames of each kind in blocks of 25)

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

#include "app/scenes/BenchSet.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/WorkerPool.h"
#include "engine/render/gl/GlContext.h"

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv);
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_frame: %dx%d, %s, %d usable cores, %d frames each in blocks of %d\n", kWidth, kHeight,
                context->RendererName().c_str(), engine::UsableCoreCount(), options.frames, options.block);

    engine::Time::Reset();
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, *context);
    world.GetScene().BeginLoad();
    Corvane::Covertake::App::BenchSet::Build(world.GetScene());
    world.GetScene().EndLoad();

    std::vector<bench::Kind> kinds(2);
    kinds[0].name = "bare frame";
    kinds[0].frame = [&] { bench::BareFrame(*context, kWidth, kHeight); };
    kinds[1].name = "bench-set";
    kinds[1].frame = [&] { world.Step(); };
    bench::TimeInterleaved(kinds, options.frames, options.block, 60, [] { glFinish(); });
    const double faults = bench::FaultsPerFrame(options.frames, [&] {
        world.Step();
        glFinish();
    });
    const auto& stats = renderer.LastFrameStats();

    bench::PrintFigures("bare frame", kinds[0].All());
    bench::PrintFigures("bench-set", kinds[1].All(),
                        "(" + std::to_string(stats.cameras) + " cameras, " + std::to_string(stats.drawCalls) + " draws, " +
                            std::to_string(stats.instances) + " instances, last frame)");
    bench::PrintRatios("ratio", kinds[1], kinds[0], "median <= 3");
    bench::PrintPacing("bench-set", kinds[1]);
    std::printf("page faults      %.1f minor faults per bench-set frame\n", faults);
    return 0;
}
