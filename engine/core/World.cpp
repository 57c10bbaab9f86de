#include "engine/core/World.h"

#include <chrono>
#include <stdexcept>

#include "engine/async/Task.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {
World* gCurrent = nullptr;

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

World::World()
    : _scheduler(std::make_unique<Scheduler>()),
      _templates(std::make_unique<Scene>(Scene::Kind::Templates)),
      _scene(std::make_unique<Scene>(Scene::Kind::Live)),
      _previous(gCurrent) {
    gCurrent = this;
    Input::MakeCurrent(&_input);
}

World::~World() {
    // Objects go first (their routines stop), then operations that will never resume, then the
    // scheduler they were registered with. Nothing resumes during the teardown.
    _scheduler->BeginShutdown();
    _scene.reset();
    _templates.reset();
    DestroyDetachedTasks();
    _scheduler.reset();
    if (gCurrent == this) gCurrent = _previous;
    if (Input::Current() == &_input) Input::MakeCurrent(gCurrent ? &gCurrent->_input : nullptr);
}

World& World::Current() {
    if (!gCurrent) throw std::logic_error("No world is running.");
    return *gCurrent;
}

bool World::HasCurrent() { return gCurrent != nullptr; }

void World::AddHook(Phase phase, std::function<void()> hook) { _hooks.emplace_back(phase, std::move(hook)); }

void World::RunHooks(Phase phase) {
    for (auto& [hookPhase, hook] : _hooks) {
        if (hookPhase != phase) continue;
        try {
            hook();
        } catch (const std::exception& e) {
            LogError(std::string("Exception in a frame hook: ") + e.what());
        }
    }
}

void World::Step() {
    // 1. Time.
    double delta;
    if (_fixedStep) {
        delta = *_fixedStep;
    } else {
        const double now = MonotonicSeconds();
        delta = _lastFrameTime < 0.0 ? 1.0 / 60.0 : now - _lastFrameTime;
        _lastFrameTime = now;
    }
    Time::BeginFrame(delta);
    // 2. Driver, then input.
    if (_driver) {
        try {
            _driver();
        } catch (const std::exception& e) {
            LogError(std::string("Exception in the frame driver: ") + e.what());
        }
    }
    _input.BeginFrame();
    // 3. Pending starts.
    _scene->RunPendingStarts();
    // 4. Task continuations.
    _scheduler->RunTaskContinuations();
    // 5. Updates.
    RunHooks(Phase::BeforeUpdate);
    _scene->RunUpdates();
    // 6. Routines.
    _scheduler->RunRoutines();
    // 7. Animation.
    RunHooks(Phase::Animation);
    // 8. Late updates.
    _scene->RunLateUpdates();
    // 9. Destruction.
    _scene->RunDestruction();
    // 10. Layout.
    RunHooks(Phase::Layout);
    // 11. Rendering.
    RunHooks(Phase::Render);
    // 12. End of frame.
    _scheduler->RunEndOfFrame();
    // 13. Present.
    RunHooks(Phase::Present);
    ++_framesRun;
}

}  // namespace engine
