#pragma once
// World: the live scene, the scheduler and the frame loop.
//
// One frame, in order:
//   1 time step          2 driver, then input latched                    3 pending OnStart calls
//   4 task continuations (next frame, delays)    5 OnUpdate (the UI event system runs here)
//   6 routines           7 animation            8 OnLateUpdate (camera smoothing)
//   9 destruction        10 UI layout           11 rendering (cameras, post-render, overlay UI)
//   12 end-of-frame waits                       13 present
// Phases 7, 10, 11 and 13 belong to other engine modules, which hook into them; the world runs with
// or without a renderer, so logic tests need no GL context.
//
// Clock: real time measured between frames, or a fixed step (tests, benchmarks, the autoplay bot),
// where every frame advances game and real time by the same amount.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"

namespace engine {

class World {
public:
    enum class Phase { Animation, Layout, Render, Present, BeforeUpdate };

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *_scene; }
    Scheduler& GetScheduler() { return *_scheduler; }
    // A scene for object templates (never updated or drawn).
    Scene& Templates() { return *_templates; }

    // Every frame advances time by exactly `seconds` (nullopt: measure real time).
    void SetFixedStep(std::optional<double> seconds) { _fixedStep = seconds; }
    std::optional<double> FixedStep() const { return _fixedStep; }

    // The world's pointer input; Input's static readers read it while this world is current.
    Input& GetInput() { return _input; }
    // The driver slot: called once per frame after the time step and before input is latched, so a
    // driver (the autoplay bot, a test) can feed a PointerScript into GetInput(). Empty: no driver. An exception
    // from the driver is logged as an error and the frame goes on.
    void SetDriver(std::function<void()> driver) { _driver = std::move(driver); }

    // Adds a hook for one of the phases other modules own; hooks run in the order added.
    void AddHook(Phase phase, std::function<void()> hook);

    // Runs one whole frame.
    void Step();
    // Frames run so far by this world.
    int FramesRun() const { return _framesRun; }

private:
    void RunHooks(Phase phase);

    Input _input;  // first in, last out: components may read it while the scene is torn down
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Scene> _templates;
    std::unique_ptr<Scene> _scene;
    std::vector<std::pair<Phase, std::function<void()>>> _hooks;
    std::function<void()> _driver;
    std::optional<double> _fixedStep;
    double _lastFrameTime = -1.0;
    int _framesRun = 0;
    World* _previous = nullptr;
};

}  // namespace engine
