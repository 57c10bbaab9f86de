#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <SDL2/SDL.h>

#include "app/SceneRegistry.h"
#include "engine/async/Task.h"
#include "engine/core/World.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"

namespace Corvane::Covertake::App {
namespace {

constexpr const char* kGameScene = "game";
constexpr double kHeadlessStep = 1.0 / 60.0;

// Until the game's own scene is registered, the default scene is an empty one.
SceneRegistration emptyScene{"empty", [](SceneContext&) -> std::unique_ptr<SceneValue> { return nullptr; }};

std::filesystem::path DefaultContentDir() { return std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content"; }
std::filesystem::path DefaultAssetsDir() { return std::filesystem::path(COVERTAKE_SOURCE_DIR) / "assets"; }

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "covertake: %s\n", message.c_str());
    return code;
}

}  // namespace

std::string SceneListText() {
    std::string text = "Scenes:";
    for (const auto& [name, builder] : SceneRegistry::All()) text += " " + name;
    return text + "\n";
}

int RunApp(const Options& options) {
    // Everything that can be refused is checked before a window opens.
    std::string sceneName = options.scene;
    if (sceneName.empty()) sceneName = SceneRegistry::Find(kGameScene) ? kGameScene : "empty";
    const SceneBuilder* builder = SceneRegistry::Find(sceneName);
    if (!builder) return Fail("there is no scene named '" + sceneName + "'. " + SceneListText(), 2);

    std::filesystem::path dataDir;
    try {
        dataDir = options.dataDir ? *options.dataDir : engine::DefaultDataDir();
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // The log opens first so that whatever the save reports lands in the file too.
    std::error_code folderError;
    std::filesystem::create_directories(dataDir, folderError);
    if (!folderError) engine::OpenLogFile(dataDir / "covertake.log");
    std::unique_ptr<engine::SqliteStore> store;
    try {
        store = engine::SqliteStore::Open(dataDir);
    } catch (const std::exception& e) {
        return Fail(std::string("cannot open the save: ") + e.what());
    }
    if (options.resetProgress) {
        store->DeleteAll();
        engine::Log("Progress reset by --reset-progress");
    }
    engine::ScopedCurrentStore currentStore(*store);

    const std::uint64_t seed =
        options.seed ? *options.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);

    const int width = options.width ? options.width : (options.headless ? 1080 : 540);
    const int height = options.height ? options.height : (options.headless ? 1920 : 960);

    std::unique_ptr<engine::GlContext> gl;
    try {
        engine::GlContextOptions glOptions;
        glOptions.headless = options.headless;
        glOptions.width = width;
        glOptions.height = height;
        glOptions.title = "Covertake";
        glOptions.vsync = !options.headless;
        glOptions.resizable = !options.headless;
        gl = engine::GlContext::Create(glOptions);
    } catch (const std::exception& e) {
        return Fail(std::string("cannot open ") + (options.headless ? "the offscreen surface" : "the window") + ": " +
                    e.what() + (options.headless ? "" : " (no display? try --headless)"));
    }
    engine::Screen::SetSize(gl->Width(), gl->Height());
    engine::Log("Rendering with " + gl->RendererName() + " at " + std::to_string(gl->Width()) + "x" +
                std::to_string(gl->Height()));

    int exitCode = 0;
    {
        engine::World world;
        // Headless runs are for CI and screenshots: a fixed step makes their frames repeat exactly.
        if (options.fixedDt) {
            world.SetFixedStep(*options.fixedDt);
        } else if (options.headless) {
            world.SetFixedStep(kHeadlessStep);
        }
        engine::Renderer renderer(world, *gl);
        renderer.SetUiOverlay(std::make_shared<engine::UiRenderer>(world));
        SceneContext context{world,
                             gl->Width(),
                             gl->Height(),
                             gl.get(),
                             &renderer,
                             options.contentDir ? *options.contentDir : DefaultContentDir(),
                             DefaultAssetsDir()};
        engine::Fonts::AddSearchPath(context.assetsDir / "fonts");
        // Declared after the world and the renderer, so it goes before them: the value's handles
        // still point at live objects while it is destroyed.
        std::unique_ptr<SceneValue> sceneValue;
        try {
            world.GetScene().BeginLoad();
            sceneValue = (*builder)(context);
            world.GetScene().EndLoad();
        } catch (const std::exception& e) {
            return Fail("cannot build the scene '" + sceneName + "': " + e.what());
        }
        if (options.screenshot) renderer.RequestScreenshot(*options.screenshot, static_cast<int>(options.screenshotFrame));

        // A screenshot without a frame count ends the run once it is written.
        const std::optional<long> lastFrame =
            options.frames ? options.frames : (options.screenshot ? std::optional<long>(options.screenshotFrame) : std::nullopt);
        bool fullscreen = false;
        long frame = 0;
        const int failuresBefore = engine::UnobservedFailureCount();
        while (!lastFrame || frame < *lastFrame) {
            engine::SdlFrameEvents events = engine::PumpSdlEvents(gl->Window(), world.GetInput());
            if (events.quit) break;
            if (events.toggleFullscreen && !options.headless) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(gl->Window(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            engine::Screen::SetSize(gl->Width(), gl->Height());
            world.Step();
            ++frame;
            // A headless run is a check: an operation that failed with nobody awaiting it fails it.
            if (options.headless && engine::UnobservedFailureCount() != failuresBefore) {
                engine::LogError("Stopping after frame " + std::to_string(frame) +
                                 ": an asynchronous operation failed and nobody awaited it");
                exitCode = 1;
                break;
            }
        }
        for (const auto& shot : renderer.ScreenshotResults()) {
            if (!shot.ok) {
                std::fprintf(stderr, "covertake: the screenshot %s was not written: %s\n", shot.file.string().c_str(),
                             shot.error.c_str());
                exitCode = 1;
            }
        }
        if (options.screenshot && renderer.ScreenshotResults().empty()) {
            std::fprintf(stderr, "covertake: the run ended before frame %ld, so no screenshot was written\n",
                         options.screenshotFrame);
            exitCode = 1;
        }
        engine::Log("Exited after " + std::to_string(frame) + " frames");
    }
    gl.reset();
    engine::CloseLogFile();
    return exitCode;
}

}  // namespace Corvane::Covertake::App
