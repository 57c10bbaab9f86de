// The composition root's run, in the order of its steps:
//   checks        scene name, data folder, content and assets, screenshot path (before any window)
//   start-up      log, save, random seed, GL surface
//   scene         engine set-up, scene build, frame loop, screenshot report, teardown
#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <SDL2/SDL.h>

#include "app/FailureReport.h"
#include "app/InputRecording.h"
#include "app/SceneRegistry.h"
#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "engine/content/ContentError.h"
#include "engine/async/Task.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Log.h"
#include "engine/platform/PathChecks.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/WindowPause.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "game/sdk/AttributionSdk.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiRenderer.h"
#include "game/gallery/CoverExport.h"
#include "game/support/AttributionObject.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameScene = "game";
constexpr double kHeadlessStep = 1.0 / 60.0;
constexpr int kExitFailure = 1;
constexpr int kExitBadArgument = 2;
// The portrait layout stays usable down to this window size; a smaller --size lowers it.
constexpr int kMinWindowWidth = 360;
constexpr int kMinWindowHeight = 640;
// When the display does not say its rate.
constexpr int kAssumedRefreshHz = 60;
// An unfocused window runs at most this many frames a second.
constexpr double kUnfocusedFps = 10;
// A hidden window wakes at least this often to see whether it should stop.
constexpr int kHiddenWaitMs = 100;
// The stretch at the end of a window run that the frame-rate line of the log covers.
constexpr double kFrameStatsSeconds = 3.0;
// Where a run's input goes when --record names no file.
constexpr const char* kLastRunInput = "last-run-input.jsonl";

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
    std::shared_ptr<Recording> replay;                 // --replay: the recording, read and checked
};

// ---- Checks ------------------------------------------------------------------------------------

const SceneBuilder& PickScene(const Options& options, std::string& name, const Recording* replay) {
    name = replay ? replay->start.scene : options.scene;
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
        folder = options.dataDir ? *options.dataDir : engine::DefaultDataDir(kProgramName);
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
        lock = engine::DataDirLock::TryAcquire(folder, kLockFileName);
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

void CheckRecordPath(const Options& options) {
    if (!options.record) return;
    if (std::string problem = engine::CheckNewFile(*options.record); !problem.empty()) {
        throw Refusal(kExitBadArgument, "cannot write the input recording " + options.record->string() + ": " + problem);
    }
}

std::shared_ptr<Recording> ReadReplay(const Options& options) {
    if (!options.replay) return nullptr;
    try {
        return std::make_shared<Recording>(ReadRecording(*options.replay, VersionNumber()));
    } catch (const ReplayError& e) {
        throw Refusal(kExitBadArgument, e.what());
    }
}

void CheckAudioOutPath(const Options& options) {
    if (!options.audioOut) return;
    if (std::string problem = engine::CheckNewFile(*options.audioOut); !problem.empty()) {
        throw Refusal(kExitBadArgument, "cannot write the sound recording " + options.audioOut->string() + ": " + problem);
    }
}

// Everything that can be refused is refused here, before a window opens.
Plan CheckOptions(const Options& options) {
    Plan plan;
    plan.replay = ReadReplay(options);
    plan.builder = &PickScene(options, plan.sceneName, plan.replay.get());
    plan.dataDir = PickDataDir(options);
    plan.dataDirLock = LockDataDir(plan.dataDir);
    plan.contentDir = PickContentDir(options);
    // Assets are optional: fonts not shipped with the game come from the system's font folders.
    plan.assetsDir = engine::FindFolder("assets", ShippedRoots()).value_or(fs::path());
    CheckScreenshotPath(options);
    CheckShotsFolder(options);
    CheckAudioOutPath(options);
    CheckRecordPath(options);
    plan.width = options.width ? options.width : (options.headless ? 1080 : 540);
    plan.height = options.height ? options.height : (options.headless ? 1920 : 960);
    if (plan.replay) {
        plan.width = plan.replay->start.width;
        plan.height = plan.replay->start.height;
    }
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
        // Level, money and tutorials go; the settings and the mark that the install was reported stay.
        store->DeleteAllExcept(kKeptByProgressReset);
        engine::Log("Progress reset by --reset-progress");
    }
    return store;
}

// A replay starts from the save its recording started from: an empty save is given the recorded
// values; a save that holds other values is left alone and the replay refused.
void StartReplaySave(engine::SqliteStore& store, const Recording& replay) {
    const auto values = store.Values();
    if (values == replay.start.save) return;
    if (!values.empty()) {
        throw Refusal(kExitBadArgument, "the replay starts from another save than the one in " +
                                            store.FilePath().parent_path().string() + "; replay into an empty --data-dir");
    }
    std::vector<engine::StoreWrite> writes;
    for (const auto& [key, value] : replay.start.save) {
        const long long clamped = std::clamp<long long>(value, INT_MIN, INT_MAX);
        writes.push_back({key, static_cast<int>(clamped)});
    }
    store.Commit(writes);
    engine::Log("Replay: the save starts with the recorded " + std::to_string(writes.size()) + " values");
}

std::uint64_t SeedRandom(const Options& options, const Recording* replay) {
    const std::uint64_t seed =
        replay ? replay->start.seed
               : options.seed ? *options.seed
                              : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);
    return seed;
}

// The run's step: a fixed one (given, recorded or the headless default), or none for real time.
std::optional<double> RunStep(const Options& options, const Recording* replay) {
    if (replay) return replay->start.step;
    if (options.fixedDt) return options.fixedDt;
    if (options.headless) return kHeadlessStep;
    return std::nullopt;
}

// The run's input goes to --record's file, else beside the save (so that a failure report has it).
// Recording is not essential to play: a file that cannot be written is logged and play goes on.
std::unique_ptr<InputRecorder> StartRecording(const Options& options, const Plan& plan, const engine::GlContext& gl,
                                              std::uint64_t seed, std::vector<std::pair<std::string, long long>> save) {
    RecordingStart start{VersionNumber(), seed, gl.Width(), gl.Height(), RunStep(options, plan.replay.get()),
                         plan.sceneName, plan.replay ? plan.replay->start.keepCovers : options.keepCovers,
                         std::move(save)};
    const fs::path file = options.record ? *options.record : plan.dataDir / kLastRunInput;
    try {
        return std::make_unique<InputRecorder>(file, start);
    } catch (const std::exception& e) {
        if (options.record) throw Refusal(kExitBadArgument, e.what());
        engine::LogError(std::string(e.what()) + "; the run's input is not recorded");
        return nullptr;
    }
}

std::unique_ptr<engine::GlContext> OpenSurface(const Options& options, const Plan& plan) {
    std::unique_ptr<engine::GlContext> gl;
    try {
        engine::GlContextOptions glOptions;
        glOptions.headless = options.headless;
        glOptions.width = plan.width;
        glOptions.height = plan.height;
        glOptions.title = "Covertake";
        // --fps 0 measures the uncapped rate, so it asks for no vsync either.
        glOptions.vsync = !options.headless && options.fps.value_or(1) != 0;
        glOptions.resizable = !options.headless;
        glOptions.minWidth = std::min(kMinWindowWidth, plan.width);
        glOptions.minHeight = std::min(kMinWindowHeight, plan.height);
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
    // A real-time run still hands the world a step per frame: the frame loop measures it (see
    // FrameClock), so that a recording can give a replay the very same steps.
    if (const std::optional<double> step = RunStep(options, plan.replay.get())) world.FixedStep(*step);
    renderer.UiOverlay(std::make_shared<engine::UiRenderer>(world));
    if (!plan.assetsDir.empty()) engine::Fonts::AddSearchPath(plan.assetsDir / "fonts");
    // Sound: a recording when asked for, the device for a window (or when asked for), else none.
    // A scene hands the audio its sounds; without a device the game runs silent.
    engine::Audio& audio = world.System<engine::Audio>();
    if (options.audioOut) {
        if (std::string problem = audio.RecordTo(*options.audioOut); !problem.empty()) {
            throw Refusal(kExitBadArgument, "cannot write the sound recording: " + problem);
        }
    } else if (!options.headless || options.audioDevice) {
        audio.OpenDevice();
    }
}

// While a scene is built, its UI art is painted on a thread beside the builder (see UiArt.h); the
// paint is finished when the build ends, however it ends.
struct ArtPaintedBesideBuild {
    ArtPaintedBesideBuild() { engine::UiArt::PaintInBackground(true); }
    ~ArtPaintedBesideBuild() { engine::UiArt::PaintInBackground(false); }
    ArtPaintedBesideBuild(const ArtPaintedBesideBuild&) = delete;
    ArtPaintedBesideBuild& operator=(const ArtPaintedBesideBuild&) = delete;
};

std::unique_ptr<SceneValue> BuildScene(SceneContext& context, const Plan& plan) {
    engine::Scene& scene = context.world.GetScene();
    try {
        scene.BeginLoad();
        std::unique_ptr<SceneValue> value;
        {
            const ArtPaintedBesideBuild art;
            value = (*plan.builder)(context);
        }
        scene.EndLoad();
        return value;
    } catch (const engine::ContentError& e) {
        // A broken content file is refused like a bad argument: one line naming file and entry.
        throw Refusal(kExitBadArgument, "cannot build the scene '" + plan.sceneName + "': " + e.what());
    } catch (const std::exception& e) {
        throw Refusal(kExitFailure, "cannot build the scene '" + plan.sceneName + "': " + e.what());
    }
}

// Window runs only: the pacing that --fps asks for, else the display's rate.
std::unique_ptr<engine::FramePacer> MakePacer(const Options& options, const engine::GlContext& gl) {
    using Mode = engine::FramePacer::Mode;
    if (options.headless) return nullptr;
    const std::string sync = engine::SwapSyncName(gl.Sync());
    if (options.fps) {
        engine::Log("Pacing: " + (*options.fps == 0 ? std::string("uncapped (--fps 0)")
                                                     : "at most " + std::to_string(*options.fps) + " frames a second (--fps), " + sync));
        return std::make_unique<engine::FramePacer>(*options.fps == 0 ? Mode::Uncapped : Mode::Capped, *options.fps);
    }
    const int refresh = gl.DisplayRefreshRate();
    engine::Log("Pacing: " + sync + ", display at " +
                (refresh > 0 ? std::to_string(refresh) + " Hz" : "an unknown rate, " + std::to_string(kAssumedRefreshHz) + " Hz assumed"));
    return std::make_unique<engine::FramePacer>(Mode::Display, refresh > 0 ? refresh : kAssumedRefreshHz);
}

void ToggleFullscreen(SDL_Window* window) {
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::LogError(std::string("Fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    engine::Log(fullscreen ? "Fullscreen off" : "Fullscreen on");
}

void LogFrameStats(const engine::FramePacer& pacer) {
    const engine::FrameStats stats = pacer.Recent(kFrameStatsSeconds);
    char line[200];
    std::snprintf(line, sizeof line,
                  "Frames: %d in the last %.1f s, %.1f a second; frame time p50 %.1f ms, p99 %.1f ms, max %.1f ms",
                  stats.frames, stats.seconds, stats.perSecond, stats.p50Ms, stats.p99Ms, stats.maxMs);
    engine::Log(line);
}

// What the loop does about the window's state before a frame (window runs only): a hidden window
// pauses the game and waits for events instead of drawing; an unfocused one runs slower.
class WindowWatch {
public:
    WindowWatch(SDL_Window* window, engine::FramePacer& pacer, InputRecorder* recorder)
        : _window(window), _pacer(pacer), _recorder(recorder) {}
    ~WindowWatch() {
        if (_hidden || _resuming) engine::WindowPaused(false);
    }

    // False while the window is hidden: no frame now (it has waited for an event or a short while).
    bool BeforeFrame() {
        const Uint32 flags = SDL_GetWindowFlags(_window);
        if ((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
            if (!_hidden) {
                _hidden = true;
                engine::WindowPaused(true);
                if (_recorder) _recorder->Window(WindowChange::Paused);
                engine::Log("Window hidden: the game paused, nothing drawn");
            }
            SDL_WaitEventTimeout(nullptr, kHiddenWaitMs);
            return false;
        }
        if (_hidden) {
            _hidden = false;
            _resuming = true;
            _pacer.Resume();
            engine::Log("Window shown again");
        }
        const bool focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
        if (focused != _focused) {
            _focused = focused;
            if (!_firstCheck || !focused) {
                engine::Log(focused ? "Window focused" : "Window unfocused: at most 10 frames a second");
            }
        }
        _firstCheck = false;
        _pacer.BackgroundCap(focused ? 0 : kUnfocusedFps);
        return true;
    }

    // The first frame after the window came back ran paused (its time step spans the whole time
    // hidden); the game runs again from the next one.
    void AfterFrame() {
        if (_resuming) {
            _resuming = false;
            engine::WindowPaused(false);
            if (_recorder) _recorder->Window(WindowChange::Resumed);
        }
    }

private:
    SDL_Window* _window;
    engine::FramePacer& _pacer;
    InputRecorder* _recorder;
    bool _hidden = false;
    bool _resuming = false;
    bool _focused = true;
    bool _firstCheck = true;
};

struct LoopEnd {
    long frames = 0;
    int exitCode = 0;
    bool restart = false;  // the scene asked for a fresh start
    std::string failure;   // an unexpected failure that ended the run, in one line
    std::string why;       // what ended the loop, for the input recording's last line
};

// A real-time run's frame steps, measured between frames in whole microseconds (the first frame
// lasts a 60th of a second, as the world's own clock has it), so that each can be recorded exactly.
class FrameClock {
public:
    long Next() {
        const auto now = std::chrono::steady_clock::now();
        const long micros =
            _last ? static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(now - *_last).count())
                  : 16667;
        _last = now;
        return micros;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> _last;
};

// What a frame of input and the window does, from a live run or a recording. Live: SDL's events
// into the world's input, the real-time step measured, everything recorded. Replaying: the
// recording's changes instead, and the window's changes it holds.
struct FrameSource {
    InputRecorder* recorder = nullptr;
    ReplayPlayer* replay = nullptr;
    std::uint64_t seed = 0;  // the run's random seed, for a failure report
};

bool IsFullscreen(SDL_Window* window) { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

// A save write that failed leaves the game without its progress from here on (and, inside the level
// loop, on a level that never ends): the run stops, headless or not, saying why.
bool StopOnSaveFailure(const engine::SqliteStore* store, const Options& options, engine::GlContext& gl, LoopEnd& end) {
    if (!store || store->WriteFailure().empty()) return false;
    end.failure = "cannot save progress: " + store->WriteFailure();
    engine::LogErrorToFile("Stopping after frame " + std::to_string(end.frames) + ": " + end.failure);
    end.exitCode = kExitFailure;
    return true;
}

void ApplyReplayed(const std::vector<RecordedEvent>& events, engine::World& world, SceneValue* scene,
                   const ReplayPlayer& replay, InputRecorder* recorder) {
    for (const RecordedEvent& event : events) {
        switch (event.kind) {
            case RecordedEvent::Kind::Step: break;
            case RecordedEvent::Kind::Size:
                // The offscreen surface keeps its size; the layout follows the recorded window.
                engine::Log("Replay: the window became " + std::to_string(event.width) + "x" + std::to_string(event.height) +
                            " at frame " + std::to_string(event.frame) + "; the picture keeps the recorded start size");
                if (recorder) recorder->Size(event.width, event.height);
                break;
            case RecordedEvent::Kind::Window:
                if (recorder) recorder->Window(event.window);
                switch (event.window) {
                    case WindowChange::Paused: engine::WindowPaused(true); break;
                    case WindowChange::Resumed: engine::WindowPaused(false); break;
                    case WindowChange::FocusLost:
                        if (scene) scene->FocusLost();
                        break;
                    case WindowChange::Fullscreen:
                    case WindowChange::Windowed:
                        if (scene) scene->FullscreenSwitched(event.window == WindowChange::Fullscreen);
                        break;
                }
                break;
            case RecordedEvent::Kind::Input: break;
        }
    }
    if (!replay.Start().step) {
        world.FixedStep(static_cast<double>(replay.Micros()) / 1e6);
        if (recorder) recorder->Step(replay.Micros());
    }
}

LoopEnd RunFrames(engine::World& world, engine::GlContext& gl, const Options& options, const AutoplayDriver* autoplay,
                  const engine::SqliteStore* store, SceneValue* scene, FrameSource source) {
    // A screenshot without a frame count ends the run once it is written.
    const bool bounded = options.frames || options.screenshot;
    const long lastFrame = options.frames ? *options.frames : (options.screenshot ? options.screenshotFrame : 0);
    const int failuresBefore = engine::UnobservedFailureCount();
    const std::unique_ptr<engine::FramePacer> pacer = MakePacer(options, gl);
    std::optional<WindowWatch> watch;
    if (pacer) watch.emplace(gl.Window(), *pacer, source.recorder);
    const bool realTime = !world.FixedStep() && !source.replay;
    FrameClock clock;
    int screenWidth = gl.Width();
    int screenHeight = gl.Height();
    std::string pacingLogged;
    LoopEnd end;
    end.why = "frames";
    while (!bounded || end.frames < lastFrame) {
        if (engine::StopRequested()) {
            engine::Log(std::string("Stopping on ") + engine::StopSignalName() + " after " + std::to_string(end.frames) + " frames");
            end.exitCode = 128 + engine::StopSignal();
            end.why = std::string("stopped by ") + engine::StopSignalName();
            break;
        }
        if (source.replay && source.replay->Done()) {
            engine::Log("Replay: all " + std::to_string(source.replay->EndFrame()) + " recorded frames ran");
            end.why = "replayed";
            break;
        }
        // A replay's input ignores the window's (see Input::Replaying); the window's other news
        // (closing it, Escape) is for live runs only.
        const engine::SdlFrameEvents events = engine::PumpSdlEvents(gl.Window(), world.GetInput());
        if (!source.replay) {
            if (events.quit) {
                end.why = "quit";
                break;
            }
            // Escape is the scene's when it has a use for it (the game's pause); otherwise it quits.
            if (events.escape && !(scene && scene->UsesEscape())) {
                end.why = "escape";
                break;
            }
            if (events.focusLost && scene) {
                if (source.recorder) source.recorder->Window(WindowChange::FocusLost);
                scene->FocusLost();
            }
            if (events.toggleFullscreen && !options.headless) {
                ToggleFullscreen(gl.Window());
                const bool fullscreen = IsFullscreen(gl.Window());
                if (source.recorder) source.recorder->Window(fullscreen ? WindowChange::Fullscreen : WindowChange::Windowed);
                if (scene) scene->FullscreenSwitched(fullscreen);
            }
        } else {
            ApplyReplayed(source.replay->BeforeFrame(world.GetInput()), world, scene, *source.replay, source.recorder);
        }
        if (watch && !watch->BeforeFrame()) continue;
        if (gl.Width() != screenWidth || gl.Height() != screenHeight) {
            screenWidth = gl.Width();
            screenHeight = gl.Height();
            if (source.recorder) source.recorder->Size(screenWidth, screenHeight);
        }
        engine::Screen::SetSize(screenWidth, screenHeight);
        if (realTime) {
            const long micros = clock.Next();
            world.FixedStep(static_cast<double>(micros) / 1e6);
            if (source.recorder) source.recorder->Step(micros);
        }
        world.Step();
        ++end.frames;
        if (source.replay) source.replay->AfterFrame();
        if (watch) watch->AfterFrame();
        if (pacer) {
            pacer->EndFrame();
            if (pacer->Decided() && pacer->Decision() != pacingLogged) {
                pacingLogged = pacer->Decision();
                engine::Log("Pacing: " + pacingLogged);
            }
        }
        if (StopOnSaveFailure(store, options, gl, end)) {
            end.why = "failure";
            break;
        }
        if (autoplay && autoplay->Finished()) {
            end.why = "autoplay finished";
            break;
        }
        if (scene) {
            const SceneValue::Requests requests = scene->TakeRequests();
            if (requests.fullscreen && !options.headless && *requests.fullscreen != IsFullscreen(gl.Window())) {
                ToggleFullscreen(gl.Window());
            }
            if (requests.quit) {
                engine::Log("Quit from the game after " + std::to_string(end.frames) + " frames");
                end.why = "quit from the game";
                break;
            }
            if (requests.restart) {
                end.restart = true;
                end.why = "restart";
                break;
            }
        }
        // A headless run is a check: an operation that failed with nobody awaiting it fails it.
        if (options.headless && engine::UnobservedFailureCount() != failuresBefore) {
            engine::LogError("Stopping after frame " + std::to_string(end.frames) +
                             ": an asynchronous operation failed and nobody awaited it");
            end.failure = "an asynchronous operation failed and nobody awaited it (the log says which)";
            end.exitCode = kExitFailure;
            end.why = "failure";
            break;
        }
    }
    if (pacer) LogFrameStats(*pacer);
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

int RunScene(const Options& options, const Plan& plan, engine::GlContext& gl, engine::SqliteStore* store,
             FrameSource source, bool& restart) {
    engine::World world;
    world.Services().store = store;
    // Before the scene is built: a scene may already queue input (or listen to its script) then.
    if (source.replay) world.GetInput().Replaying(true);
    if (source.recorder) source.recorder->Attach(world.GetInput());
    engine::Renderer renderer(world, gl);
    SetUpEngine(world, renderer, options, plan);
    SceneContext context{world, gl.Width(), gl.Height(), &gl, &renderer, plan.contentDir, plan.assetsDir,
                         plan.dataDir, plan.replay ? plan.replay->start.keepCovers : options.keepCovers};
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

    const LoopEnd end = RunFrames(world, gl, options, autoplay.get(), store, sceneValue.get(), source);
    // Covers still being drawn are finished while everything they draw from is alive.
    if (auto* game = dynamic_cast<GameScene*>(sceneValue.get()); game && game->coverKeeper) game->coverKeeper->Finish();
    restart = end.restart;
    int exitCode = end.exitCode;
    if (source.recorder && !end.restart && end.failure.empty()) source.recorder->Finish(end.why);
    if (!end.failure.empty()) {
        // Unexpected: leave what a bug report needs beside the save, and say where. The input
        // recording ends here, so that the report's copy replays up to the failure.
        if (source.recorder) source.recorder->Finish("failure: " + end.failure);
        const fs::path report = WriteFailureReport(plan.dataDir, plan.dataDir / "covertake.log", store,
                                                   std::to_string(source.seed), end.failure,
                                                   source.recorder ? source.recorder->File() : fs::path());
        const std::string line = end.failure + (report.empty() ? "" : "; a report is in " + report.string());
        std::fprintf(stderr, "covertake: %s\n", line.c_str());
        TellPlayer(options, line, gl.Window());
    }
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

// --export-covers: every kept cover into the folder, one line of what was done; no window, no save.
int ExportCovers(const Options& options) {
    const fs::path dataDir = PickDataDir(options);
    const CoverExportResult result = ExportAllCovers(dataDir / "covers", *options.exportCovers);
    if (!result.error.empty()) {
        throw Refusal(kExitBadArgument, "cannot export the covers to " + options.exportCovers->string() + ": " + result.error);
    }
    for (const std::string& skipped : result.skipped) std::fprintf(stderr, "covertake: %s\n", skipped.c_str());
    std::printf("Exported %d cover%s to %s\n", result.written, result.written == 1 ? "" : "s",
                options.exportCovers->string().c_str());
    return 0;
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
    engine::Fonts::SearchPathVariable(kFontPathVariable);
    try {
        if (options.exportCovers) return ExportCovers(options);
        const Plan plan = CheckOptions(options);
        OpenLog(plan);
        logOpen = true;
        const std::unique_ptr<engine::SqliteStore> store = OpenSave(plan, options);
        if (plan.replay) StartReplaySave(*store, *plan.replay);
        std::vector<std::pair<std::string, long long>> saveAtStart = store->Values();
        engine::ScopedCurrentStore currentStore(*store);
        // The SDK stand-ins: the attribution outbox and its settings live in the data folder.
        Corvane::Covertake::Sdk::ScopedLocalSdks sdks(plan.dataDir);
        const std::uint64_t seed = SeedRandom(options, plan.replay.get());
        std::unique_ptr<engine::GlContext> gl = OpenSurface(options, plan);
        std::unique_ptr<InputRecorder> recorder = StartRecording(options, plan, *gl, seed, std::move(saveAtStart));
        std::optional<ReplayPlayer> replay;
        if (plan.replay) {
            replay.emplace(*plan.replay);
            engine::Log("Replaying " + options.replay->string() + ": " + std::to_string(replay->EndFrame()) + " frames" +
                        (plan.replay->ended ? "" : " (the recording has no end line: up to its last event)"));
        }
        const FrameSource source{recorder.get(), replay ? &*replay : nullptr, seed};
        // A progress reset from the game's menu starts the scene afresh, as a new start would.
        for (bool restart = true; restart;) exitCode = RunScene(options, plan, *gl, store.get(), source, restart);
        if (recorder) recorder->Finish("ended");
    } catch (const Refusal& refusal) {
        exitCode = Fail(refusal, logOpen, options);
    }
    // A stop asked for while the scene was built or torn down still ends the run as stopped.
    if (exitCode == 0 && engine::StopRequested()) exitCode = 128 + engine::StopSignal();
    engine::CloseLogFile();
    return exitCode;
}

}  // namespace Corvane::Covertake::App
