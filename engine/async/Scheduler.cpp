#include "engine/async/Scheduler.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/async/Owner.h"
#include "engine/async/OwnerGuard.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {
Scheduler* gCurrent = nullptr;

void ResumeEntry(const std::shared_ptr<WaitEntry>& entry) {
    if (auto h = std::exchange(entry->handle, nullptr)) h.resume();
}

std::string DescribeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

// ---- Routine promise --------------------------------------------------------------------------

namespace detail {
Routine RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}
std::suspend_always RoutinePromise::yield_value(Routine&& routine) {
    instruction = std::make_shared<Routine>(std::move(routine));
    lastValue = std::nullopt;
    return {};
}
std::suspend_always RoutinePromise::yield_value(const RoutineRef& started) {
    instruction = started.State();
    lastValue = std::nullopt;
    return {};
}
}  // namespace detail

void RoutineRef::Stop() {
    if (_state && !_state->IsOver() && Scheduler::HasCurrent()) Scheduler::Current().StopRoutine(_state);
}

// ---- Scheduler --------------------------------------------------------------------------------

Scheduler::Scheduler() : _previous(gCurrent) { gCurrent = this; }

Scheduler::~Scheduler() {
    for (auto& state : _routines) {
        if (state->handle) state->handle.destroy();
        state->handle = {};
        state->status = RoutineState::Status::Stopped;
    }
    if (gCurrent == this) gCurrent = _previous;
}

Scheduler& Scheduler::Current() {
    if (!gCurrent) throw std::logic_error("No scheduler is running: create a world before awaiting frames.");
    return *gCurrent;
}

bool Scheduler::HasCurrent() { return gCurrent != nullptr; }

std::shared_ptr<WaitEntry> Scheduler::ResumeNextFrame(std::coroutine_handle<> handle) {
    auto entry = std::make_shared<WaitEntry>(WaitEntry{handle, 0.0f, 0.0f, Time::FrameCount()});
    _nextFrame.push_back(entry);
    return entry;
}

std::shared_ptr<WaitEntry> Scheduler::ResumeAfterSeconds(std::coroutine_handle<> handle, float seconds) {
    auto entry = std::make_shared<WaitEntry>(WaitEntry{handle, seconds, 0.0f, Time::FrameCount()});
    _delays.push_back(entry);
    return entry;
}

std::shared_ptr<WaitEntry> Scheduler::ResumeAtEndOfFrame(std::coroutine_handle<> handle) {
    auto entry = std::make_shared<WaitEntry>(WaitEntry{handle, 0.0f, 0.0f, Time::FrameCount()});
    _endOfFrame.push_back(entry);
    return entry;
}

void Scheduler::WatchOwner(const std::shared_ptr<OwnerWatch>& watch) { _ownerWatches.push_back(watch); }

void Scheduler::WakeOrphanedTasks() {
    detail::DestroyGivenUpTasks();
    std::vector<std::shared_ptr<OwnerWatch>> orphans;
    std::erase_if(_ownerWatches, [&](const std::weak_ptr<OwnerWatch>& weak) {
        auto watch = weak.lock();
        if (!watch) return true;  // the task's frame is gone
        if (watch->handle && watch->owner->ended) orphans.push_back(std::move(watch));
        return false;
    });
    // Each relay gives its task up; checked again at the last moment, since giving one task up can
    // end another one's wait.
    for (auto& watch : orphans) {
        if (auto h = std::exchange(watch->handle, nullptr)) h.resume();
    }
}

void Scheduler::RunTaskContinuations() {
    if (!_shuttingDown) WakeOrphanedTasks();
    const int frame = Time::FrameCount();
    // Delays first count this frame's time, then everything due resumes in registration order.
    std::vector<std::shared_ptr<WaitEntry>> due;
    auto nextFrame = std::move(_nextFrame);
    _nextFrame.clear();
    for (auto& entry : nextFrame) {
        if (!entry->handle) continue;
        if (entry->registeredFrame < frame) {
            due.push_back(entry);
        } else {
            _nextFrame.push_back(entry);
        }
    }
    auto delays = std::move(_delays);
    _delays.clear();
    for (auto& entry : delays) {
        if (!entry->handle) continue;
        if (entry->registeredFrame < frame) entry->elapsed += Time::DeltaTime();
        if (entry->registeredFrame < frame && entry->elapsed >= entry->seconds) {
            due.push_back(entry);
        } else {
            _delays.push_back(entry);
        }
    }
    for (auto& entry : due) ResumeEntry(entry);
}

void Scheduler::RunEndOfFrame() {
    if (!_shuttingDown) detail::DestroyGivenUpTasks();
    auto entries = std::move(_endOfFrame);
    _endOfFrame.clear();
    auto routines = std::move(_routinesAtEndOfFrame);
    _routinesAtEndOfFrame.clear();
    for (auto& entry : entries) ResumeEntry(entry);
    for (auto& state : routines) {
        if (!state->IsOver() && state->wait == RoutineState::WaitKind::EndOfFrame) Step(state);
    }
}

std::shared_ptr<RoutineState> Scheduler::StartRoutine(Routine routine, AsyncOwner* owner) {
    if (!owner) throw std::invalid_argument("A routine needs a component to run on.");
    if (!owner->AcceptsRoutines()) {
        LogError("Routine couldn't be started because the game object '" + owner->AsyncOwnerName() +
                 "' is inactive!");
        auto state = std::make_shared<RoutineState>();
        state->status = RoutineState::Status::Stopped;
        return state;
    }
    return StartInternal(std::move(routine), owner);
}

std::shared_ptr<RoutineState> Scheduler::StartInternal(Routine routine, AsyncOwner* owner) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = owner;
    state->ownerLifetime = owner->AsyncLifetime();
    if (!state->handle) {
        state->status = RoutineState::Status::Finished;
        return state;
    }
    auto& owned = state->ownerLifetime->routines;
    std::erase_if(owned, [](const std::weak_ptr<RoutineState>& weak) {
        auto other = weak.lock();
        return !other || other->IsOver();
    });
    owned.push_back(state);
    _routines.push_back(state);
    Step(state);
    return state;
}

void Scheduler::Step(const std::shared_ptr<RoutineState>& state) {
    // A routine that started or finished another one may continue at once, hence the loop.
    for (;;) {
        if (state->IsOver()) return;
        if (state->handle.promise().owner.OwnerEnded()) {
            // A member routine of a component destroyed while it waited: never step into it.
            const MissingReference lost = state->handle.promise().owner.OwnerLostError("routine");
            LogError(std::string("Routine ended: ") + lost.what());
            state->ownerLost = lost.what();
            state->status = RoutineState::Status::Stopped;
            state->handle.destroy();
            state->handle = {};
            Finish(state);
            return;
        }
        state->status = RoutineState::Status::Running;
        state->inStep = true;
        state->handle.resume();
        state->inStep = false;
        auto& promise = state->handle.promise();
        if (state->status == RoutineState::Status::Stopped) {
            // Stopped from inside its own step (its object was deactivated): free the frame now.
            state->handle.destroy();
            state->handle = {};
            Finish(state);
            return;
        }
        state->lastValue = promise.lastValue;
        if (state->handle.done()) {
            if (promise.error) {
                std::string where = state->ownerLifetime && !state->ownerLifetime->ended
                                        ? " on '" + state->owner->AsyncOwnerName() + "'"
                                        : "";
                LogError("Exception in a routine" + where + ": " + DescribeError(promise.error));
            }
            state->status = RoutineState::Status::Finished;
            state->handle.destroy();
            state->handle = {};
            Finish(state);
            return;
        }
        state->status = RoutineState::Status::Waiting;
        state->waitFrame = Time::FrameCount();
        auto instruction = std::exchange(promise.instruction, std::monostate{});
        if (std::holds_alternative<std::monostate>(instruction)) {
            state->wait = RoutineState::WaitKind::NextFrame;
            return;
        }
        if (auto* seconds = std::get_if<detail::SecondsWait>(&instruction)) {
            state->wait = RoutineState::WaitKind::Seconds;
            state->seconds = seconds->seconds;
            state->elapsed = 0.0f;
            return;
        }
        if (std::holds_alternative<detail::EndOfFrameWait>(instruction)) {
            state->wait = RoutineState::WaitKind::EndOfFrame;
            _routinesAtEndOfFrame.push_back(state);
            return;
        }
        std::shared_ptr<RoutineState> target;
        if (auto* nested = std::get_if<std::shared_ptr<Routine>>(&instruction)) {
            target = StartInternal(std::move(**nested), state->owner);
        } else {
            target = std::get<std::shared_ptr<RoutineState>>(instruction);
        }
        if (!target || target->IsOver()) continue;  // nothing to wait for
        state->wait = RoutineState::WaitKind::Routine;
        state->waitingOn = target;
        target->routineWaiters.push_back(state);
        return;
    }
}

void Scheduler::Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->status != RoutineState::Status::Stopped) state->status = RoutineState::Status::Finished;
    state->waitingOn.reset();
    auto routineWaiters = std::move(state->routineWaiters);
    auto taskWaiters = std::move(state->taskWaiters);
    state->routineWaiters.clear();
    state->taskWaiters.clear();
    if (_shuttingDown) return;
    for (auto& weak : routineWaiters) {
        auto waiter = weak.lock();
        if (waiter && !waiter->IsOver() && waiter->waitingOn == state) {
            waiter->waitingOn.reset();
            Step(waiter);
        }
    }
    for (auto& entry : taskWaiters) ResumeEntry(entry);
}

void Scheduler::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (state->IsOver()) return;
    state->status = RoutineState::Status::Stopped;
    ReleaseStopped(state);
}

void Scheduler::ReleaseStopped(const std::shared_ptr<RoutineState>& state) {
    if (state->inStep) return;  // Step frees the frame once the current step returns
    if (state->handle) state->handle.destroy();
    state->handle = {};
    Finish(state);
}

void Scheduler::StopRoutinesOf(const AsyncOwner* owner, StopCause cause) {
    // Taken out first: stopping resumes awaiters, which may start or stop routines.
    std::vector<std::shared_ptr<RoutineState>> owned;
    for (auto& weak : std::exchange(owner->AsyncLifetime()->routines, {})) {
        if (auto state = weak.lock(); state && !state->IsOver()) owned.push_back(std::move(state));
    }
    if (owned.empty()) return;
    const std::string lost =
        cause == StopCause::OwnerDestroyed && !_shuttingDown ? owner->DescribeAsyncOwner() + " was destroyed while its routine ran." : "";
    // All of them are stopped before any is finished: finishing one wakes what waits on it, and a
    // routine of the same owner waiting on it (nested or by handle) must not run another step.
    for (auto& state : owned) {
        state->ownerLost = lost;
        state->status = RoutineState::Status::Stopped;
    }
    for (auto& state : owned) ReleaseStopped(state);
}

int Scheduler::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(_routines.begin(), _routines.end(),
                                          [](const auto& s) { return !s->IsOver(); }));
}

void Scheduler::RunRoutines() {
    const int frame = Time::FrameCount();
    const float delta = Time::DeltaTime();
    // Index loop: routines started during this pass are appended and wait for a later frame.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = _routines[i];
        if (state->IsOver() || state->waitFrame >= frame) continue;
        if (state->wait == RoutineState::WaitKind::NextFrame) {
            Step(state);
        } else if (state->wait == RoutineState::WaitKind::Seconds) {
            state->elapsed += delta;
            if (state->elapsed >= state->seconds) Step(state);
        }
    }
    std::erase_if(_routines, [](const auto& s) { return s->IsOver(); });
}

}  // namespace engine
