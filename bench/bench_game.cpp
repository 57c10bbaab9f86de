// Frame cost of the game scene at 1080x1920 on the headless surface, beside a bare frame (clear,
// present, finish) measured in the same run: during the boss briefing, and during a stage (character
// selection, the model on the set and its screen), reached by a scripted tap. Each frame is timed from
// the start of the world step to the end of a glFinish. Goal: each median <= 3 x the bare median.

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game/GameScene.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/PointerScript.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/ui/UiRenderer.h"

namespace {

using bench::Figures;
using bench::Summarise;

template <typename F>
std::vector<double> Time(int frames, F&& frame) {
    return bench::TimeFrames(frames, frame, [] { glFinish(); });
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Corvane::Covertake;
    namespace fs = std::filesystem;
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_game: %dx%d, %s, %d frames each\n", kWidth, kHeight, context->RendererName().c_str(), frames);

    auto bare = [&] { bench::BareFrame(*context, kWidth, kHeight); };
    Time(60, bare);
    const Figures floor = Summarise(Time(frames, bare));

    // A fresh player: an empty store, the SDK stand-ins writing into a scratch folder.
    engine::MemoryStore store;
    engine::ScopedCurrentStore scopedStore(store);
    const fs::path data = fs::temp_directory_path() / ("covertake-bench-game-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine::sdk::ScopedLocalSdks sdks(data);

    engine::Time::Reset();
    Figures briefing{}, stage{};
    {
        engine::World world;
        world.FixedStep(1.0 / 60.0);
        engine::Renderer renderer(world, *context);
        renderer.UiOverlay(std::make_shared<engine::UiRenderer>(world));
        engine::PointerScript script;
        world.GetInput().Listen(engine::InputSource::Script);
        world.Driver([&] { script.Play(world.GetInput(), engine::Time::UnscaledDeltaTime()); });
        App::SceneContext sceneContext{world, kWidth, kHeight, context.get(), &renderer,
                                       fs::path(COVERTAKE_SOURCE_DIR) / "content", fs::path(COVERTAKE_SOURCE_DIR) / "assets"};
        world.GetScene().BeginLoad();
        std::unique_ptr<App::GameScene> scene = App::BuildGameScene(sceneContext);
        world.GetScene().EndLoad();

        Time(30, [&] { world.Step(); });
        briefing = Summarise(Time(frames, [&] { world.Step(); }));
        script.Tap({kWidth * 0.5f, kHeight * 0.3f});
        for (int i = 0; i < 120 && scene->game->Phase() != GamePhase::CharacterSelection; ++i) world.Step();
        Time(30, [&] { world.Step(); });
        if (scene->game->Phase() != GamePhase::CharacterSelection) {
            std::fprintf(stderr, "bench_game: the tap did not reach character selection\n");
            return 1;
        }
        stage = Summarise(Time(frames, [&] { world.Step(); }));
        world.Driver({});
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);

    std::printf("bare frame            median %7.3f ms   p95 %7.3f ms\n", floor.median, floor.p95);
    std::printf("boss briefing         median %7.3f ms   p95 %7.3f ms   ratio %5.2f (goal <= 3)\n", briefing.median,
                briefing.p95, briefing.median / floor.median);
    std::printf("character selection   median %7.3f ms   p95 %7.3f ms   ratio %5.2f (goal <= 3)\n", stage.median,
                stage.p95, stage.median / floor.median);
    return 0;
}
