#pragma once
// Task<T>: an asynchronous operation with a result of type T (void for none).
//
// Tasks start eagerly: the body runs synchronously, inside the call, up to its first await of
// something that is not complete yet. Awaiting a finished task continues at once, with no frame
// passing. A failure is an exception stored in the task and rethrown at the await.
//
// Ownership: a Task is move-only. Awaiting it is the normal use. `std::move(task).Forget()` lets it run
// on its own ("fire and forget"); an exception that escapes it then goes to the error log. Dropping a
// task that is still running does the same as Forget, so an operation never vanishes half-way.
// At shutdown, DestroyDetachedTasks() frees the frames of operations that never finished.
//
// A task that belongs to a component (a member coroutine of it, see OwnerGuard.h for the binding)
// never resumes into a destroyed component: the task is given up where it waits and finishes with
// MissingReference naming the component and its object; its awaiters get that failure (OwnerGuard
// below). The body's catch blocks do not run, but the locals of a given-up body are destroyed with
// its frame, so a local must not refer to the component in its destructor.

#include <coroutine>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/async/OwnerGuard.h"

namespace engine {

// Raised when code awaits a task that holds no operation (moved from, or default-made).
class EmptyTaskError : public std::logic_error {
public:
    EmptyTaskError() : std::logic_error("Awaited an empty task (moved from or never assigned).") {}
};

namespace detail {
void RegisterDetached(std::coroutine_handle<> handle);
void UnregisterDetached(std::coroutine_handle<> handle);
void ReportUnobserved(std::exception_ptr error);
// A forgotten task given up because its owner ended: its frame is destroyed at the scheduler's next
// phase (never from inside the resumption that gave it up).
void DestroyLater(std::coroutine_handle<> handle);

struct TaskPromiseBase;

// The relay: a small coroutine, one per bound task, that a forgetting awaiter resumes in place of
// the task. Resumed, it passes control to the task if the owner still exists, or gives the task up.
struct RelayPromise {
    TaskPromiseBase* task = nullptr;
    std::coroutine_handle<> taskHandle;

    std::coroutine_handle<RelayPromise> get_return_object() noexcept {
        return std::coroutine_handle<RelayPromise>::from_promise(*this);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
};
struct Relay {
    using promise_type = RelayPromise;
    Relay(std::coroutine_handle<RelayPromise> h) : handle(h) {}
    std::coroutine_handle<RelayPromise> handle;
};
Relay MakeRelay();

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool detached = false;
    bool observed = false;   // the result (or failure) was taken by an awaiter or Result()
    bool abandoned = false;  // given up because its owner ended: finished without running on
    OwnerBinding owner;      // bound for a member coroutine of a component

    TaskPromiseBase() = default;
    explicit TaskPromiseBase(const AsyncOwner& self) : owner(self) {}
    ~TaskPromiseBase() {
        if (_relay) _relay.destroy();
    }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <typename A>
    auto await_transform(A&& awaitable);

    bool IsFinished(std::coroutine_handle<> self) const { return abandoned || self.done(); }

    // Finishes the task with the owner's loss without resuming its body (which stays suspended until
    // the frame is destroyed) and hands control to whoever awaits it.
    std::coroutine_handle<> Abandon(std::coroutine_handle<> self) {
        if (abandoned) return std::noop_coroutine();
        abandoned = true;
        error = std::make_exception_ptr(owner.OwnerLostError("task"));
        owner.Disarm();
        if (continuation) return continuation;
        if (detached) {
            ReportUnobserved(error);
            DestroyLater(self);
        }
        return std::noop_coroutine();
    }

    // Where a wait of this task resumes: the relay for a bound task, the task itself otherwise.
    std::coroutine_handle<> Waiter(std::coroutine_handle<> self) {
        if (!owner.IsBound()) return self;
        if (!_relay) {
            _relay = MakeRelay().handle;
            _relay.promise().task = this;
            _relay.promise().taskHandle = self;
        }
        return _relay;
    }

private:
    std::coroutine_handle<RelayPromise> _relay;
};

// Every co_await in a task's body goes through the guard. In a bound task it keeps the body from
// running on after the owner ended:
//   - an await reached after the owner ended (the body destroyed it at once) does not wait: the task
//     is given up at that point;
//   - a wait on an awaiter that forgets its waiter resumes through the relay, which gives the task
//     up instead when the owner has ended; the scheduler also wakes the relay at its next
//     task-continuation phase, so a wait for something that will never come does not hang;
//   - a wait on any other awaiter throws MissingReference from the await when it resumes after the
//     owner ended (the body could catch that, so engine awaiters all forget their waiters).
// A given-up task is finished with MissingReference ("<Type> on object '<path>' was destroyed while
// its task waited."); its awaiters get that failure, and a forgotten one logs it.
template <typename Inner>
class OwnerGuard {
public:
    template <typename A>
    OwnerGuard(A&& awaitable, TaskPromiseBase& promise)
        : _inner(GetAwaiter(std::forward<A>(awaitable))), _promise(&promise) {}
    OwnerGuard(const OwnerGuard&) = delete;
    OwnerGuard& operator=(const OwnerGuard&) = delete;
    ~OwnerGuard() {
        if (_armed) _promise->owner.Disarm();
    }

    bool await_ready() { return !_promise->owner.OwnerEnded() && _inner.await_ready(); }

    std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) {
        if (_promise->owner.OwnerEnded()) return _promise->Abandon(self);
        std::coroutine_handle<> waiter = self;
        if constexpr (ForgetsWaiterOnDestroy<Inner>) {
            waiter = _promise->Waiter(self);
            if (waiter != self) {
                _promise->owner.Arm(waiter);
                _armed = true;
            }
        }
        using Result = decltype(_inner.await_suspend(waiter));
        if constexpr (std::is_void_v<Result>) {
            _inner.await_suspend(waiter);
            return std::noop_coroutine();
        } else if constexpr (std::is_same_v<Result, bool>) {
            if (_inner.await_suspend(waiter)) return std::noop_coroutine();
            Disarm();
            return self;  // not suspended after all: go on at once
        } else {
            std::coroutine_handle<> next = _inner.await_suspend(waiter);
            if (next == waiter) {
                Disarm();
                return self;
            }
            return next;
        }
    }

    decltype(auto) await_resume() {
        Disarm();
        // Only an awaiter that does not forget its waiter resumes the body itself after the loss.
        if (_promise->owner.OwnerEnded()) throw _promise->owner.OwnerLostError("task");
        return _inner.await_resume();
    }

private:
    void Disarm() {
        if (!_armed) return;
        _armed = false;
        _promise->owner.Disarm();
    }

    Inner _inner;
    TaskPromiseBase* _promise;
    bool _armed = false;
};

template <typename A>
auto TaskPromiseBase::await_transform(A&& awaitable) {
    return OwnerGuard<GuardedAwaiter<A>>(std::forward<A>(awaitable), *this);
}

template <typename Promise>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        Promise& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.detached) {
            if (p.error) ReportUnobserved(p.error);
            UnregisterDetached(h);
            h.destroy();
        }
        return std::noop_coroutine();
    }
    void await_resume() noexcept {}
};
}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task;

namespace detail {
template <typename T>
struct TaskPromise : TaskPromiseBase {
    TaskPromise() = default;
    // The coroutine's first argument (the object, for a member coroutine) binds the task when it is
    // an owner; any other coroutine makes an unbound task.
    template <typename Self, typename... Args>
        requires BindsCoroutine<Self>
    explicit TaskPromise(Self& self, Args&...) : TaskPromiseBase(static_cast<const AsyncOwner&>(self)) {}

    std::variant<std::monostate, T> value;
    Task<T> get_return_object() noexcept;
    FinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
    template <typename U>
    void return_value(U&& v) {
        value.template emplace<1>(std::forward<U>(v));
    }
    T TakeResult() {
        observed = true;
        if (error) std::rethrow_exception(error);
        return std::move(std::get<1>(value));
    }
};
template <>
struct TaskPromise<void> : TaskPromiseBase {
    TaskPromise() = default;
    // The coroutine's first argument (the object, for a member coroutine) binds the task when it is
    // an owner; any other coroutine makes an unbound task.
    template <typename Self, typename... Args>
        requires BindsCoroutine<Self>
    explicit TaskPromise(Self& self, Args&...) : TaskPromiseBase(static_cast<const AsyncOwner&>(self)) {}

    Task<void> get_return_object() noexcept;
    FinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void TakeResult() {
        observed = true;
        if (error) std::rethrow_exception(error);
    }
};
}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return _handle && _handle.promise().IsFinished(_handle); }
    bool IsFaulted() const { return IsDone() && _handle.promise().error != nullptr; }

    // Result of a finished task (rethrows its failure). Throws std::logic_error while it runs.
    T Result() {
        if (!_handle) throw EmptyTaskError();
        if (!IsDone()) throw std::logic_error("Task result read before the task finished.");
        return _handle.promise().TakeResult();
    }

    // Lets the operation run on its own; a failure that escapes it is logged.
    void Forget() && { Release(); }

    auto operator co_await() && noexcept { return Awaiter{_handle}; }
    auto operator co_await() & noexcept { return Awaiter{_handle}; }

private:
    struct Awaiter {
        using ForgetsWaiterOnDestroy = void;
        Handle handle;
        std::coroutine_handle<> awaiting = {};
        bool await_ready() const noexcept { return !handle || handle.promise().IsFinished(handle); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept {
            awaiting = waiter;
            handle.promise().continuation = waiter;
        }
        T await_resume() {
            if (!handle) throw EmptyTaskError();
            handle.promise().continuation = nullptr;
            awaiting = nullptr;
            return handle.promise().TakeResult();
        }
        // The awaiting frame went away (or was woken for its owner's loss) before this task ended.
        ~Awaiter() {
            if (awaiting && handle && handle.promise().continuation == awaiting) {
                handle.promise().continuation = nullptr;
            }
        }
    };

    void Release() {
        if (!_handle) return;
        Handle h = std::exchange(_handle, {});
        if (h.promise().IsFinished(h)) {
            // Finished but never awaited: its failure was never observed.
            if (h.promise().error && !h.promise().observed) detail::ReportUnobserved(h.promise().error);
            h.destroy();
            return;
        }
        h.promise().continuation = nullptr;
        h.promise().detached = true;
        detail::RegisterDetached(h);
    }

    Handle _handle;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

namespace detail {
// Destroys the frames of forgotten tasks given up since the last call (the scheduler calls it at
// its phases).
void DestroyGivenUpTasks();
}  // namespace detail

// Destroys the frames of every forgotten operation that is still waiting. Called at shutdown (world
// teardown) after which those operations will never resume.
void DestroyDetachedTasks();
int DetachedTaskCount();
// Unobserved failures reported to the error log since start-up (a headless app run fails on one).
int UnobservedFailureCount();

}  // namespace engine
