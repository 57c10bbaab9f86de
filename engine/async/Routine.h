#pragma once
// Frame-stepped routines.
//
// A Routine is a coroutine that the scheduler steps once per frame. Its body says how long to wait
// before the next step with co_yield:
//   co_yield nullptr;                 one frame, no value
//   co_yield true / false;            one frame; the value becomes the routine's result so far
//   co_yield engine::NextFrame();     one frame
//   co_yield engine::Seconds(0.5f);   0.5 s of scaled time (frozen while the time scale is 0)
//   co_yield engine::EndOfFrame();    until this frame has been drawn
//   co_yield SomeRoutine();           starts that routine on the same component (its first step runs
//                                     at once) and waits until it ends
//   co_yield routineRef;              waits until an already started routine ends
// A routine is started on a component (Component::StartRoutine), runs its first step inside that call,
// and belongs to the component: deactivating the object or an ancestor, or destroying the component or
// its object, stops it for good; disabling the component does not. An exception in a step is logged and
// ends that routine only. The scheduler sees the component only as an AsyncOwner (Owner.h).
// A member routine of one component started on another is also bound to the first: if that one is
// destroyed, the routine is not stepped again and ends with a MissingReference error (logged).
//
// The result of a routine is the value of its last co_yield (nullopt when that was not a truth value).
//
// Stopping every routine of a component (deactivation, destruction, StopAllRoutines) stops them all
// before any of their waiters is woken: none of them runs another step, whichever waited on which.
//
// Temporaries of a co_yield or co_await expression: GCC 12 copies a lambda's closure (or any other
// aggregate) that is a temporary there into the coroutine frame byte for byte and destroys both
// copies. What such a closure captures by value must survive that: `this`, numbers and Refs do
// (Refs are trivially copyable); a std::string, shared_ptr, std::function or container is released
// twice. Hold those in a local of the routine and capture the local by reference, or build the
// nested routine in a statement of its own and yield it afterwards.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/async/Awaiters.h"
#include "engine/async/Owner.h"
#include "engine/async/OwnerGuard.h"

namespace engine {

class Routine;
class RoutineRef;

namespace detail {
struct SecondsWait {
    float seconds;
};
struct EndOfFrameWait {};
using RoutineInstruction = std::variant<std::monostate,  // one frame
                                        SecondsWait, EndOfFrameWait, std::shared_ptr<Routine>,
                                        std::shared_ptr<RoutineState>>;

struct RoutinePromise {
    RoutinePromise() = default;
    // A member routine of a component (or one taking the component first) is bound to it.
    template <typename Self, typename... Args>
        requires BindsCoroutine<Self>
    explicit RoutinePromise(Self& self, Args&...) : owner(static_cast<const AsyncOwner&>(self)) {}

    RoutineInstruction instruction;
    std::optional<bool> lastValue;
    std::exception_ptr error;
    OwnerBinding owner;  // the scheduler checks it before each step

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) noexcept { return Set({}, std::nullopt); }
    std::suspend_always yield_value(bool value) noexcept { return Set({}, value); }
    std::suspend_always yield_value(std::optional<bool> value) noexcept { return Set({}, value); }
    std::suspend_always yield_value(NextFrame) noexcept { return Set({}, std::nullopt); }
    std::suspend_always yield_value(Seconds wait) noexcept { return Set(SecondsWait{wait.seconds}, std::nullopt); }
    std::suspend_always yield_value(EndOfFrame) noexcept { return Set(EndOfFrameWait{}, std::nullopt); }
    std::suspend_always yield_value(Routine&& routine);
    std::suspend_always yield_value(const RoutineRef& started);

private:
    std::suspend_always Set(RoutineInstruction&& next, std::optional<bool> value) noexcept {
        instruction = std::move(next);
        lastValue = value;
        return {};
    }
};
}  // namespace detail

class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool IsValid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

// What the scheduler keeps for one started routine.
struct RoutineState {
    enum class Status { Running, Waiting, Finished, Stopped };
    enum class WaitKind { NextFrame, Seconds, EndOfFrame, Routine };

    Routine::Handle handle;
    AsyncOwner* owner = nullptr;  // used only while ownerLifetime has not ended
    std::shared_ptr<OwnerLifetime> ownerLifetime;
    Status status = Status::Waiting;
    WaitKind wait = WaitKind::NextFrame;
    int waitFrame = 0;
    float seconds = 0.0f;
    float elapsed = 0.0f;
    bool inStep = false;
    std::shared_ptr<RoutineState> waitingOn;
    std::optional<bool> lastValue;
    std::vector<std::weak_ptr<RoutineState>> routineWaiters;
    std::vector<std::shared_ptr<WaitEntry>> taskWaiters;
    // Set when the routine stopped because the component it belongs to was destroyed: awaiting it
    // then fails with MissingReference carrying this text.
    std::string ownerLost;

    bool IsOver() const { return status == Status::Finished || status == Status::Stopped; }
};

// A handle to a started routine: query it, stop it, or await it from a Task
// (`std::optional<bool> result = co_await StartRoutine(...)`). Awaiting a routine that was stopped
// because its component was destroyed fails with MissingReference naming the component; one stopped
// any other way (deactivation, Stop) gives its last value.
class RoutineRef {
public:
    RoutineRef() = default;
    explicit RoutineRef(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}

    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return !_state || _state->IsOver(); }
    bool WasStopped() const { return _state && _state->status == RoutineState::Status::Stopped; }
    std::optional<bool> LastValue() const { return _state ? _state->lastValue : std::nullopt; }
    void Stop();
    const std::shared_ptr<RoutineState>& State() const { return _state; }

    auto operator co_await() const noexcept { return Awaiter{_state, nullptr}; }

private:
    struct Awaiter {
        using ForgetsWaiterOnDestroy = void;
        std::shared_ptr<RoutineState> state;
        std::shared_ptr<WaitEntry> entry;
        bool await_ready() const noexcept { return !state || state->IsOver(); }
        void await_suspend(std::coroutine_handle<> h) {
            entry = std::make_shared<WaitEntry>();
            entry->handle = h;
            state->taskWaiters.push_back(entry);
        }
        std::optional<bool> await_resume() {
            entry.reset();
            if (state && !state->ownerLost.empty()) throw MissingReference(state->ownerLost);
            return state ? state->lastValue : std::nullopt;
        }
        ~Awaiter() {
            if (entry) entry->handle = nullptr;
        }
    };
    std::shared_ptr<RoutineState> _state;
};

}  // namespace engine
