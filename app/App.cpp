// The composition root's run, in the order of its steps:
//   checks        scene name, data folder, content and assets, screenshot path (before any window)
//   start-up      log, save, random seed, GL surface
//   scene         engine set-up, scene build, frame loop, screenshot report, teardown
#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <SDL2/SDL.h>

#include "app/SceneRegistry.h"
#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "engine/content/ContentError.h"
#include "engine/async/Task.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/PathChecks.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"
#include "game/support/AttributionObject.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameScene = "game";
constexpr double kHeadlessStep = 1.0 / 60.0;
constexpr int kExitFailure = 1;
constexpr int kExitBadArgument = 2;

// Until the game's own scene is registered, the default scene is an empty one.
SceneRegistration emptyScene{"empty", [](SceneContext&) -> std::unique_ptr<SceneValue> { return nullptr; }};

// A step that ends the run: the exit code and the one line that says why. A player who started
// the game in a window sees some of these lines in a message box too (tellPlayer).
struct Refusal : std::runtime_error {
    Refusal(int exitCode, const std::string& message, bool tell = false)
        : std::runtime_error(message), code(exitCode), tellPlayer(tell) {}
    int code;
    bool tellPlayer;
};

// A window run may have been started without a terminal: the line goes to a message box as well.
// Headless runs have nobody to click it away.
void TellPlayer(const Options& options, const std::string& line, SDL_Window* window = nullptr) {
    if (options.headless) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Covertake", line.c_str(), window);
}

// What the checks settled, for the steps after them.
struct Plan {
    std::string sceneName;
    const SceneBuilder* builder = nullptr;
    fs::path dataDir;
    fs::path contentDir;
    fs::path assetsDir;
    int width = 0;
    int height = 0;
    std::shared_ptr<engine::DataDirLock> dataDirLock;  // held until the run ends
};

// ---- Checks ------------------------------------------------------------------------------------

const SceneBuilder& PickScene(const Options& options, std::string& name) {
    name = options.scene;
    if (name.empty()) name = SceneRegistry::Find(kGameScene) ? kGameScene : "empty";
    const SceneBuilder* builder = SceneRegistry::Find(name);
    if (!builder) {
        std::string scenes = SceneListText();
        if (scenes.ends_with('\n')) scenes.pop_back();  // the refusal is one line
        throw Refusal(kExitBadArgument, "there is no scene named '" + name + "'. " + scenes);
    }
    return *builder;
}

fs::path PickDataDir(const Options& options) {
    fs::path folder;
    try {
        folder = options.dataDir ? *options.dataDir : engine::DefaultDataDir();
    } catch (const std::exception& e) {
        throw Refusal(kExitBadArgument, e.what());
    }
    if (std::string problem = engine::MakeWritableFolder(folder); !problem.empty()) {
        throw Refusal(kExitBadArgument, "cannot use the data folder " + folder.string() + ": " + problem);
    }
    return folder;
}

// One game per data folder; a second one leaves everything in it as it is.
std::shared_ptr<engine::DataDirLock> LockDataDir(const fs::path& folder) {
    std::unique_ptr<engine::DataDirLock> lock;
    try {
        lock = engine::DataDirLock::TryAcquire(folder);
    } catch (const std::exception& e) {
        throw Refusal(kExitBadArgument, "cannot use the data folder " + folder.string() + ": " + e.what(), true);
    }
    if (!lock) throw Refusal(kExitBadArgument, "another Covertake is already using " + folder.string(), true);
    return lock;
}

// Where the shipped folders may be: beside the installed program (<prefix>/share/covertake), then
// the source tree the program was built from.
std::vector<fs::path> ShippedRoots() {
    std::vector<fs::path> roots;
    if (const fs::path self = engine::ExecutablePath(); !self.empty()) {
        roots.push_back(self.parent_path() / COVERTAKE_INSTALL_DATA_RELATIVE);
    }
    roots.emplace_back(COVERTAKE_SOURCE_DIR);
    return roots;
}

std::string RootsText(const std::vector<fs::path>& roots, const char* folder) {
    std::string text;
    for (const auto& root : roots) text += (text.empty() ? "" : ", ") + (root / folder).lexically_normal().string();
    return text;
}

fs::path PickContentDir(const Options& options) {
    if (options.contentDir) {
        if (std::string problem = engine::CheckFolder(*options.contentDir, engine::FolderUse::Read); !problem.empty()) {
            throw Refusal(kExitBadArgument, "cannot read the --content-dir " + options.contentDir->string() + ": " + problem);
        }
        return *options.contentDir;
    }
    const std::vector<fs::path> roots = ShippedRoots();
    const std::optional<fs::path> found = engine::FindFolder("content", roots);
    if (!found) {
        throw Refusal(kExitFailure, "cannot find the game's content (looked in " + RootsText(roots, "content") +
                                        "); use --content-dir");
    }
    if (std::string problem = engine::CheckFolder(*found, engine::FolderUse::Read); !problem.empty()) {
        throw Refusal(kExitFailure, "cannot read the game's content " + found->string() + ": " + problem);
    }
    return *found;
}

// The bot's shots folder is made now, so that a path that cannot be one is refused before the save
// and the window open rather than when the first shot is due.
void CheckShotsFolder(const Options& options) {
    if (!options.shots) return;
    if (std::string problem = engine::MakeWritableFolder(*options.shots); !problem.empty()) {
        throw Refusal(kExitBadArgument, "cannot write the shots into " + options.shots->string() + ": " + problem);
    }
}

void CheckScreenshotPath(const Options& options) {
    if (!options.screenshot) return;
    if (std::string problem = engine::CheckNewFile(*options.screenshot); !problem.empty()) {
        throw Refusal(kExitBadArgument, "cannot write the screenshot " + options.screenshot->string() + ": " + problem);
    }
}

// Everything that can be refused is refused here, before a window opens.
Plan CheckOptions(const Options& options) {
    Plan plan;
    plan.builder = &PickScene(options, plan.sceneName);
    plan.dataDir = PickDataDir(options);
    plan.dataDirLock = LockDataDir(plan.dataDir);
    plan.contentDir = PickContentDir(options);
    // Assets are optional: fonts not shipped with the game come from the system's font folders.
    plan.assetsDir = engine::FindFolder("assets", ShippedRoots()).value_or(fs::path());
    CheckScreenshotPath(options);
    CheckShotsFolder(options);
    plan.width = options.width ? options.width : (options.headless ? 1080 : 540);
    plan.height = options.height ? options.height : (options.headless ? 1920 : 960);
    return plan;
}

// ---- Start-up ------------------------------------------------------------------------------------

// The log opens first so that whatever the save reports lands in the file too.
void OpenLog(const Plan& plan) {
    engine::OpenLogFile(plan.dataDir / "covertake.log");
    engine::Log("Content from " + plan.contentDir.string() +
                (plan.assetsDir.empty() ? ", no assets folder" : ", assets from " + plan.assetsDir.string()));
}

std::unique_ptr<engine::SqliteStore> OpenSave(const Plan& plan, const Options& options) {
    std::unique_ptr<engine::SqliteStore> store;
    try {
        store = engine::SqliteStore::Open(plan.dataDir);
    } catch (const std::exception& e) {
        throw Refusal(kExitFailure, std::string("cannot open the save: ") + e.what(), true);
    }
    if (options.resetProgress) {
        // Level, money and tutorials go; the mark that the install was reported stays: a reset is
        // not a new installation.
        const std::string_view keep[] = {Quillrun::AttributionObject::kInstallKey};
        store->DeleteAllExcept(keep);
        engine::Log("Progress reset by --reset-progress");
    }
    return store;
}

void SeedRandom(const Options& options) {
    const std::uint64_t seed =
        options.seed ? *options.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);
}

std::unique_ptr<engine::GlContext> OpenSurface(const Options& options, const Plan& plan) {
    std::unique_ptr<engine::GlContext> gl;
    try {
        engine::GlContextOptions glOptions;
        glOptions.headless = options.headless;
        glOptions.width = plan.width;
        glOptions.height = plan.height;
        glOptions.title = "Covertake";
        glOptions.vsync = !options.headless;
        glOptions.resizable = !options.headless;
        gl = engine::GlContext::Create(glOptions);
    } catch (const std::exception& e) {
        throw Refusal(kExitFailure, std::string("cannot open ") + (options.headless ? "the offscreen surface" : "the window") +
                                        ": " + e.what() + (options.headless ? "" : " (no display? try --headless)"));
    }
    engine::Screen::SetSize(gl->Width(), gl->Height());
    engine::Log("Rendering with " + gl->RendererName() + " at " + std::to_string(gl->Width()) + "x" +
                std::to_string(gl->Height()));
    return gl;
}

// ---- The scene ---------------------------------------------------------------------------------

// What a builder may rely on: the renderer with the UI overlay, the font folder, and for a headless
// run (CI, screenshots) a fixed step so that its frames repeat exactly.
void SetUpEngine(engine::World& world, engine::Renderer& renderer, const Options& options, const Plan& plan) {
    if (options.fixedDt) {
        world.FixedStep(*options.fixedDt);
    } else if (options.headless) {
        world.FixedStep(kHeadlessStep);
    }
    renderer.UiOverlay(std::make_shared<engine::UiRenderer>(world));
    if (!plan.assetsDir.empty()) engine::Fonts::AddSearchPath(plan.assetsDir / "fonts");
}

std::unique_ptr<SceneValue> BuildScene(SceneContext& context, const Plan& plan) {
    engine::Scene& scene = context.world.GetScene();
    try {
        scene.BeginLoad();
        std::unique_ptr<SceneValue> value = (*plan.builder)(context);
        scene.EndLoad();
        return value;
    } catch (const engine::ContentError& e) {
        // A broken content file is refused like a bad argument: one line naming file and entry.
        throw Refusal(kExitBadArgument, "cannot build the scene '" + plan.sceneName + "': " + e.what());
    } catch (const std::exception& e) {
        throw Refusal(kExitFailure, "cannot build the scene '" + plan.sceneName + "': " + e.what());
    }
}

struct LoopEnd {
    long frames = 0;
    int exitCode = 0;
};

// A save write that failed leaves the game without its progress from here on (and, inside the level
// loop, on a level that never ends): the run stops, headless or not, saying why.
bool StopOnSaveFailure(const engine::SqliteStore* store, const Options& options, engine::GlContext& gl, LoopEnd& end) {
    if (!store || store->WriteFailure().empty()) return false;
    const std::string line = "cannot save progress: " + store->WriteFailure();
    std::fprintf(stderr, "covertake: %s\n", line.c_str());
    engine::LogErrorToFile("Stopping after frame " + std::to_string(end.frames) + ": " + line);
    TellPlayer(options, line, gl.Window());
    end.exitCode = kExitFailure;
    return true;
}

LoopEnd RunFrames(engine::World& world, engine::GlContext& gl, const Options& options, const AutoplayDriver* autoplay,
                  const engine::SqliteStore* store) {
    // A screenshot without a frame count ends the run once it is written.
    const bool bounded = options.frames || options.screenshot;
    const long lastFrame = options.frames ? *options.frames : (options.screenshot ? options.screenshotFrame : 0);
    const int failuresBefore = engine::UnobservedFailureCount();
    bool fullscreen = false;
    LoopEnd end;
    while (!bounded || end.frames < lastFrame) {
        if (engine::StopRequested()) {
            engine::Log(std::string("Stopping on ") + engine::StopSignalName() + " after " + std::to_string(end.frames) + " frames");
            end.exitCode = 128 + engine::StopSignal();
            break;
        }
        const engine::SdlFrameEvents events = engine::PumpSdlEvents(gl.Window(), world.GetInput());
        if (events.quit) break;
        if (events.toggleFullscreen && !options.headless) {
            fullscreen = !fullscreen;
            SDL_SetWindowFullscreen(gl.Window(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        engine::Screen::SetSize(gl.Width(), gl.Height());
        world.Step();
        ++end.frames;
        if (StopOnSaveFailure(store, options, gl, end)) break;
        if (autoplay && autoplay->Finished()) break;
        // A headless run is a check: an operation that failed with nobody awaiting it fails it.
        if (options.headless && engine::UnobservedFailureCount() != failuresBefore) {
            engine::LogError("Stopping after frame " + std::to_string(end.frames) +
                             ": an asynchronous operation failed and nobody awaited it");
            end.exitCode = kExitFailure;
            break;
        }
    }
    return end;
}

// 0 when every requested screenshot was written, else 1 after saying which was not and why.
int ReportScreenshots(const engine::Renderer& renderer, const Options& options) {
    int exitCode = 0;
    for (const auto& shot : renderer.ScreenshotResults()) {
        if (shot.ok) continue;
        std::fprintf(stderr, "covertake: the screenshot %s was not written: %s\n", shot.file.string().c_str(),
                     shot.error.c_str());
        exitCode = kExitFailure;
    }
    if (options.screenshot && renderer.ScreenshotResults().empty()) {
        const std::string message = "the run ended before frame " + std::to_string(options.screenshotFrame) +
                                    ", so no screenshot was written";
        std::fprintf(stderr, "covertake: %s\n", message.c_str());
        engine::LogErrorToFile(message);
        exitCode = kExitFailure;
    }
    return exitCode;
}

int RunScene(const Options& options, const Plan& plan, engine::GlContext& gl, const engine::SqliteStore* store) {
    engine::World world;
    engine::Renderer renderer(world, gl);
    SetUpEngine(world, renderer, options, plan);
    SceneContext context{world, gl.Width(), gl.Height(), &gl, &renderer, plan.contentDir, plan.assetsDir};
    // Declared after the world and the renderer, so it goes before them: the value's handles still
    // point at live objects while it is destroyed.
    const std::unique_ptr<SceneValue> sceneValue = BuildScene(context, plan);
    if (options.screenshot) renderer.RequestScreenshot(*options.screenshot, static_cast<int>(options.screenshotFrame));
    // The bot plays the game through the world's driver slot; it goes before the scene value.
    std::unique_ptr<AutoplayDriver> autoplay;
    if (options.autoplay) {
        auto* game = dynamic_cast<GameScene*>(sceneValue.get());
        if (!game) throw Refusal(kExitBadArgument, "--autoplay plays the game; the scene '" + plan.sceneName + "' is not it");
        AutoplaySettings settings{*options.autoplay, options.levels, options.shots, options.seed.value_or(1)};
        autoplay = std::make_unique<AutoplayDriver>(world, *game, &renderer, std::move(settings));
        world.Driver([driver = autoplay.get()] { driver->Frame(); });
    }

    const LoopEnd end = RunFrames(world, gl, options, autoplay.get(), store);
    int exitCode = end.exitCode;
    if (autoplay) {
        const std::string report = autoplay->Report();
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        std::string last = report.substr(report.rfind('\n', report.size() - 2) + 1);
        if (last.ends_with('\n')) last.pop_back();  // one log line, no empty one after it
        engine::Log("Autoplay ended: " + last);
        if (exitCode == 0) exitCode = autoplay->ExitCode();
        world.Driver(nullptr);
    }
    // A run stopped on purpose has nothing to say about the screenshot it did not reach.
    if (exitCode == 0) exitCode = ReportScreenshots(renderer, options);
    engine::Log("Exited after " + std::to_string(end.frames) + " frames");
    return exitCode;
}

int Fail(const Refusal& refusal, bool logOpen, const Options& options) {
    std::fprintf(stderr, "covertake: %s\n", refusal.what());
    if (logOpen) engine::LogErrorToFile(refusal.what());
    if (refusal.tellPlayer) TellPlayer(options, refusal.what());
    return refusal.code;
}

}  // namespace

std::string SceneListText() {
    std::string text = "Scenes:";
    for (const auto& [name, builder] : SceneRegistry::All()) text += " " + name;
    return text + "\n";
}

int RunApp(const Options& options) {
    bool logOpen = false;
    int exitCode = 0;
    try {
        const Plan plan = CheckOptions(options);
        OpenLog(plan);
        logOpen = true;
        const std::unique_ptr<engine::SqliteStore> store = OpenSave(plan, options);
        engine::ScopedCurrentStore currentStore(*store);
        // The SDK stand-ins: the attribution outbox and its settings live in the data folder.
        engine::sdk::ScopedLocalSdks sdks(plan.dataDir);
        SeedRandom(options);
        std::unique_ptr<engine::GlContext> gl = OpenSurface(options, plan);
        exitCode = RunScene(options, plan, *gl, store.get());
    } catch (const Refusal& refusal) {
        exitCode = Fail(refusal, logOpen, options);
    }
    // A stop asked for while the scene was built or torn down still ends the run as stopped.
    if (exitCode == 0 && engine::StopRequested()) exitCode = 128 + engine::StopSignal();
    engine::CloseLogFile();
    return exitCode;
}

}  // namespace Corvane::Covertake::App
