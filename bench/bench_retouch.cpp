// Frames of a retouch start: the stage clones one camera per effect (8 here) under the main camera and
// runs their captures together with the main camera's (N + 1 captures: a render each, a read-back and
// a high-quality DXT5 compression), so the start is the costliest moment of the stage. Compared with
// the median frame of the running stage (panel up, nothing captured). Prints, per start and over all
// starts, the worst frame, the median stage frame and the time from the start until the last preview
// shows. It runs the starts twice: with every capture at once (spacing 0), then spread over frames as
// the stage ships (RetouchService's _captureSpacingFrames). Goal: no frame above 3 x the median.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/game/FinishingStages.h"
#include "app/scenes/BenchSet.h"
#include "bench/BenchTiming.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/WorkerPool.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"

namespace {

using bench::Clock;
using bench::Ms;
using namespace Corvane::Covertake;

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Time::Reset();
    engine::MemoryStore store;
    engine::ScopedCurrentStore scopedStore(store);
    store.SetInt("RetouchService_showedtutorialsCount", 10);  // DONE works without a tap

    engine::World world;
    world.Services().store = &store;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, *context);
    renderer.UiOverlay(std::make_shared<engine::UiRenderer>(world));

    engine::Scene& scene = world.GetScene();
    scene.BeginLoad();
    const auto set = App::BenchSet::Build(scene);
    set.rig->GetComponent<App::BenchSet::RigGlide>()->Enabled(false);
    set.periodicCapture->Enabled(false);
    App::GameArt art;
    engine::Compose ui(scene);
    engine::Compose templates(world.Templates());
    engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    App::ScreenContext screens{world, ui, templates, root, std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content", {}, art};
    App::FinishingStages stages = App::BuildFinishingStages(screens);
    scene.EndLoad();
    RetouchService& retouch = *stages.retouch;
    std::printf("bench_retouch: screen %dx%d, %s, %zu effects, %d usable cores, %d starts\n", kWidth, kHeight,
                context->RendererName().c_str(), stages.effects.size(), engine::UsableCoreCount(), starts);

    const auto frame = [&] {
        const auto start = Clock::now();
        world.Step();
        glFinish();
        return Ms(start, Clock::now());
    };
    for (int i = 0; i < 30; ++i) frame();

    // First every capture at once (as if the captures were not spread), then the stage as it ships.
    const int shipped = retouch.Settings()._captureSpacingFrames;
    for (const int spacing : {0, shipped}) {
        RetouchService::Setup setup = retouch.Settings();
        setup._captureSpacingFrames = spacing;
        retouch.Configure(setup);
        std::printf("-- capture spacing %d frame(s)%s\n", spacing, spacing == shipped ? " (as shipped)" : "");
        std::vector<double> stageFrames, allStart, ratios;
        double worstOverall = 0.0, lastPreviewWorst = 0.0;
        for (int s = 0; s < starts; ++s) {
            retouch.Initialize(RetouchData(200, 100, stages.FindEffect("Sepia")));
            // The start frame: the call and the frame it runs in.
            const auto begin = Clock::now();
            engine::Task<RetouchResult> task = retouch.StartRetouch(set.rig);
            std::vector<double> startFrames;
            double untilLastPreview = -1.0;
            for (int f = 0; f < 24; ++f) {
                const auto frameStart = Clock::now();
                world.Step();
                glFinish();
                const auto frameEnd = Clock::now();
                startFrames.push_back(Ms(f == 0 ? begin : frameStart, frameEnd));
                const bool allShown = std::all_of(retouch.EffectViews().begin(), retouch.EffectViews().end(),
                                                  [](const auto& view) { return view->GetSceneObject()->ActiveSelf(); });
                if (allShown && untilLastPreview < 0.0) untilLastPreview = Ms(begin, frameEnd);
            }
            // The running stage: the panel up with its previews, nothing captured.
            std::vector<double> running;
            for (int f = 0; f < 60; ++f) running.push_back(frame());
            const double median = bench::Summarise(running).median;
            const double worst = *std::max_element(startFrames.begin(), startFrames.end());
            std::printf("start %d: worst frame %.2f ms (%.2f x median), stage median %.2f ms, last preview after %.2f ms;"
                        " frames:", s + 1, worst, worst / median, median, untilLastPreview);
            for (double ms : startFrames) std::printf(" %.1f", ms);
            std::printf("\n");
            if (s > 0) {  // the first start warms up shaders and pools
                stageFrames.insert(stageFrames.end(), running.begin(), running.end());
                worstOverall = std::max(worstOverall, worst);
                lastPreviewWorst = std::max(lastPreviewWorst, untilLastPreview);
                allStart.insert(allStart.end(), startFrames.begin(), startFrames.end());
                ratios.push_back(worst / median);
            }
            stages.retouchDone->OnClick.Invoke();
            world.Step();
            if (!task.IsDone()) std::printf("warning: the stage did not complete\n");
        }
        const double median = bench::Summarise(stageFrames).median;
        // Each start against the median of its own stage frames, so load from elsewhere on the machine
        // during one start does not skew the others.
        std::printf("over starts 2..%d: worst frame / own stage median: median %.2f, worst %.2f (goal <= 3); worst start "
                    "frame %.2f ms, pooled stage median %.2f ms; last preview shows at most %.2f ms after the start\n",
                    starts, bench::Summarise(ratios).median, *std::max_element(ratios.begin(), ratios.end()), worstOverall,
                    median, lastPreviewWorst);
    }
    return 0;
}
