// Opening the covers gallery over 1,000 kept covers, against the floor of opening it over none.
//
// The folder holds 1,000 covers at the game's cover size (720 wide) with their index lines; each
// open reads the index, lays out the grid and waits until every tile in view shows its thumbnail,
// drawing frames meanwhile. The floor is the same open over an empty covers folder, alternating with
// the full one. The first open of all runs with no thumbnail cached (each is made from its cover and
// cached), the others find them cached. Then the grid is scrolled from the newest cover to the oldest
// and back, twice: the textures held never exceed the pool of tiles, and the resident memory is
// printed after each pass. Last, what keeping a cover costs the frames that draw and write it,
// against the plain frames around it and beside the plain frames' own noise. Goals: an open of the
// full folder under 300 ms; a kept cover's frames within the noise.
//
// Usage: bench_gallery [covers] [opens]   (default 1000, 15)

#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "GameHost.h"
#include "app/game/GalleryScreen.h"
#include "app/scenes/GalleryShowcase.h"
#include "engine/compose/Compose.h"
#include "engine/platform/DurableFile.h"
#include "engine/render/Texture2D.h"
#include "game/gallery/CoverKeeper.h"
#include "engine/ui/EventSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvane::Covertake;

// Resident memory now, from /proc/self/statm, in MB.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `count` covers: eight painted and kept through the archive, copied over and over with their lines.
void FillFolder(const fs::path& covers, int count) {
    constexpr int kDistinct = 8;
    {
        CoverArchive archive(covers);
        for (int i = 0; i < kDistinct; ++i) {
            CoverRecord record;
            record.level = i + 1;
            record.name = "Level " + std::to_string(i + 1);
            archive.Keep(record, App::PaintStandInCover(i, 720, 1280));
        }
        archive.Drain();
    }
    const CoverListing kept = ReadCoverIndex(covers);
    std::string index;
    for (int i = 0; i < count; ++i) {
        CoverRecord record = kept.covers[static_cast<std::size_t>(i % kDistinct)];
        record.level = i + 1;
        const std::string source = record.file;
        record.file = CoverFileName(record.level);
        if (i >= kDistinct) fs::copy_file(covers / source, covers / record.file, fs::copy_options::overwrite_existing);
        index += CoverRecordLine(record) + "\n";
    }
    engine::WriteFileDurably(covers / "index.jsonl", index);
    fs::remove_all(covers / "thumbs");
}

// One world drawing two galleries (one GL context per process): over the full folder and the empty one.
class GalleryHost {
public:
    GalleryHost(const fs::path& full, const fs::path& empty) : host("bench-gallery", 1080, 1920, 1.0 / 60.0) {
        using namespace Corvane::Covertake::App;
        host.world.FixedStep(1.0 / 60.0);
        host.Renderer().UiOverlay(std::make_shared<engine::UiRenderer>(host.world));
        const fs::path root = COVERTAKE_SOURCE_DIR;
        if (fs::exists(root / "assets" / "fonts")) engine::Fonts::AddSearchPath(root / "assets" / "fonts");
        art = std::make_unique<GameArt>();
        host.world.GetScene().BeginLoad();
        engine::Compose ui(host.world.GetScene());
        engine::Compose templates(host.world.Templates());
        engine::RectTransform* canvas = &ui.Canvas("Canvas")->Root();
        ui.Object<engine::EventSystem>("EventSystem");
        ScreenContext context{host.world, ui, templates, canvas, root / "content", root / "assets", *art};
        archive = std::make_shared<CoverArchive>(full);
        emptyArchive = std::make_shared<CoverArchive>(empty);
        screen = BuildGalleryScreen(context, canvas, archive);
        emptyScreen = BuildGalleryScreen(context, canvas, emptyArchive);
        host.world.GetScene().EndLoad();
        host.world.Step();
    }
    ~GalleryHost() {
        archive->Drain();
        emptyArchive->Drain();
    }

    // Milliseconds from Open until every tile in view shows its thumbnail (or its blank, for none).
    double TimeOpen(CoverGallery& gallery) {
        const auto start = bench::Clock::now();
        gallery.Open();
        host.world.Step();
        while (gallery.LoadsInFlight() > 0) host.world.Step();
        const double ms = bench::Ms(start, bench::Clock::now());
        gallery.Close();
        host.world.Step();
        return ms;
    }

    bench::GameHost host;
    std::unique_ptr<Corvane::Covertake::App::GameArt> art;
    std::shared_ptr<CoverArchive> archive;
    std::shared_ptr<CoverArchive> emptyArchive;
    Corvane::Covertake::App::GalleryScreen screen;
    Corvane::Covertake::App::GalleryScreen emptyScreen;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int opens = argc > 2 ? std::atoi(argv[2]) : 15;
    bench::ScratchFolder folder("bench-gallery-covers");
    const auto filling = bench::Clock::now();
    FillFolder(folder.path / "full", count);
    fs::create_directories(folder.path / "empty");
    std::printf("folder: %d covers of 720x1280 made in %.0f ms\n", count, bench::Ms(filling, bench::Clock::now()));

    GalleryHost galleries(folder.path / "full", folder.path / "empty");
    CoverGallery& gallery = *galleries.screen.gallery;
    const double rssBefore = ResidentMb();
    const double cold = galleries.TimeOpen(gallery);
    std::vector<double> fullMs, emptyMs;
    for (int i = 0; i < opens; ++i) {
        emptyMs.push_back(galleries.TimeOpen(*galleries.emptyScreen.gallery));
        fullMs.push_back(galleries.TimeOpen(gallery));
    }
    const bench::Figures f = bench::Summarise(fullMs), e = bench::Summarise(emptyMs);
    std::printf("open, first ever (thumbnails made): %.1f ms\n", cold);
    std::printf("open of %d covers: median %.1f ms, p95 %.1f ms\n", count, f.median, f.p95);
    std::printf("open of none (floor): median %.1f ms, p95 %.1f ms\n", e.median, e.p95);
    std::printf("ratio full / floor (median): %.2f\n", e.median > 0.0 ? f.median / e.median : 0.0);
    std::printf("goal: open under 300 ms: %s\n", f.median < 300.0 ? "met" : "MISSED");

    // Through the whole grid and back, twice, drawing every frame: memory must not grow with covers seen.
    gallery.Open();
    std::printf("resident memory: %.0f MB before the opens, %.0f MB after them\n", rssBefore, ResidentMb());
    for (int pass = 1; pass <= 2; ++pass) {
        int mostResident = 0, frames = 0;
        for (int direction : {1, -1}) {
            do {
                gallery.ScrollBy(static_cast<float>(direction) * 180.0f);
                galleries.host.world.Step();
                ++frames;
                mostResident = std::max(mostResident, gallery.ResidentThumbnails());
            } while (direction > 0 ? gallery.Scroll() < gallery.MaxScroll() : gallery.Scroll() > 0.0f);
        }
        while (gallery.LoadsInFlight() > 0) galleries.host.world.Step();
        std::printf("scroll pass %d: %d frames through %d covers, at most %d thumbnails resident at once, %.0f MB resident after\n",
                    pass, frames, count, mostResident, ResidentMb());
    }
    gallery.Close();

    // What keeping a cover costs the frames after the verdict: the cover subtree (a full-screen
    // photo and four items) is drawn a band a frame and read back through a fenced pixel buffer,
    // then encoded and written on the archive's thread. Each frame is timed with the GPU finished
    // (as the game's benchmark does). A cover's frames run from the keep until its files are
    // written; they are set against the plain frames of the same world just before and just after
    // it, with nothing being kept or written meanwhile. The noise is the plain frames before a cover
    // against those after it: a cover within the noise costs no more than that.
    {
        using namespace Corvane::Covertake::App;
        engine::Compose ui(galleries.host.world.GetScene());
        const engine::RgbaImage photo = PaintStandInCover(3, 1080, 1920);
        auto texture = engine::Texture2D::Create(photo.width, photo.height);
        texture->SetPixels(engine::FlipRows(photo.pixels, photo.width, photo.height));
        texture->Apply();
        engine::Image* cover = ui.Image(nullptr, "Cover", engine::Centered({1080.0f, 1920.0f}), {._picture = engine::WholePicture(texture)});
        for (int i = 0; i < 4; ++i) {
            ui.Image(cover, "Item", engine::Centered({600.0f, 160.0f}, {0.0f, 700.0f - 400.0f * i}),
                     {._picture = engine::WholePicture(texture), ._preserveAspect = true});
        }
        auto keptArchive = std::make_shared<CoverArchive>(folder.path / "kept");
        CoverKeeper* keeper = ui.Object<CoverKeeper>("Keeper", nullptr, {keptArchive});
        // Each frame's whole time goes to `whole`; the step alone, before waiting for the GPU (the
        // main thread's own share, where a read-back that waits for the rasteriser shows), to `step`.
        std::vector<double> stepDrawing, stepPlain;
        const auto timedFrame = [&](std::vector<double>& whole, std::vector<double>* step) {
            const auto start = bench::Clock::now();
            galleries.host.world.Step();
            const auto stepped = bench::Clock::now();
            glFinish();
            whole.push_back(bench::Ms(start, bench::Clock::now()));
            if (step) step->push_back(bench::Ms(start, stepped));
        };
        constexpr int kCovers = 20;
        constexpr int kPlainFrames = 16;
        std::vector<std::vector<double>> plain(kCovers + 1);
        std::vector<std::vector<double>> drawing(kCovers), writing(kCovers);
        std::vector<double> keepMs;
        for (int f = 0; f < kPlainFrames; ++f) timedFrame(plain[0], &stepPlain);
        for (int i = 0; i < kCovers; ++i) {
            CoverRecord record;
            record.level = i + 1;
            const auto start = bench::Clock::now();
            keeper->Keep(*cover->GetSceneObject(), record);
            keepMs.push_back(bench::Ms(start, bench::Clock::now()));
            while (keeper->CoversInProgress() > 0) timedFrame(drawing[i], &stepDrawing);
            while (keptArchive->KeptThisRun() < i + 1 && writing[i].size() < 600) timedFrame(writing[i], nullptr);
            for (int f = 0; f < kPlainFrames; ++f) timedFrame(plain[i + 1], &stepPlain);
        }
        // Per cover: its frames' median and worst against the median of the plain frames around it,
        // and the plain frames before it against those after it.
        std::vector<double> drawRatio, writeRatio, worstRatio, noise, allDrawing, allWriting, allPlain;
        std::size_t drawFrames = 0, writeFrames = 0;
        for (int i = 0; i < kCovers; ++i) {
            std::vector<double> around = plain[i];
            around.insert(around.end(), plain[i + 1].begin(), plain[i + 1].end());
            const double floor = bench::Summarise(around).median;
            drawRatio.push_back(bench::Summarise(drawing[i]).median / floor);
            if (!writing[i].empty()) writeRatio.push_back(bench::Summarise(writing[i]).median / floor);
            double worst = 0.0;
            for (double ms : drawing[i]) worst = std::max(worst, ms);
            for (double ms : writing[i]) worst = std::max(worst, ms);
            worstRatio.push_back(worst / bench::Summarise(around).p95);
            noise.push_back(bench::Summarise(plain[i]).median / bench::Summarise(plain[i + 1]).median);
            drawFrames = std::max(drawFrames, drawing[i].size());
            writeFrames = std::max(writeFrames, writing[i].size());
            allDrawing.insert(allDrawing.end(), drawing[i].begin(), drawing[i].end());
            allWriting.insert(allWriting.end(), writing[i].begin(), writing[i].end());
            allPlain.insert(allPlain.end(), plain[i].begin(), plain[i].end());
        }
        const auto range = [](const std::vector<double>& values) {
            if (values.empty()) return std::string("none");
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            char text[64];
            std::snprintf(text, sizeof text, "median %.2fx, range %.2f-%.2fx", bench::Summarise(values).median, *low, *high);
            return std::string(text);
        };
        const bench::Figures d = bench::Summarise(allDrawing), w = bench::Summarise(allWriting), p = bench::Summarise(allPlain);
        std::printf("keeping a cover: the call %.2f ms median; drawn over at most %zu frames (p50 %.2f ms, p95 %.2f ms), written "
                    "while at most %zu more frames ran (p50 %.2f ms, p95 %.2f ms); plain frames p50 %.2f ms, p95 %.2f ms\n",
                    bench::Summarise(keepMs).median, drawFrames, d.median, d.p95, writeFrames, w.median, w.p95, p.median, p.p95);
        std::printf("  per cover, against the plain frames around it: drawing frames %s; writing frames %s; its worst frame "
                    "against their p95 %s\n",
                    range(drawRatio).c_str(), range(writeRatio).c_str(), range(worstRatio).c_str());
        std::printf("  noise, the plain frames before a cover against those after it: %s\n", range(noise).c_str());
        const bench::Figures sd = bench::Summarise(stepDrawing), sp = bench::Summarise(stepPlain);
        std::printf("  the step alone, before waiting for the GPU: drawing frames p50 %.2f ms, p95 %.2f ms; plain frames p50 %.2f "
                    "ms, p95 %.2f ms (p50 %.2fx, p95 %.2fx)\n",
                    sd.median, sd.p95, sp.median, sp.p95, sd.median / sp.median, sd.p95 / sp.p95);
        keptArchive->Drain();
    }
    return 0;
}
