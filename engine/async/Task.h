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

#include <coroutine>
#include <exception>
#include <stdexcept>
#include <utility>
#include <variant>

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

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool detached = false;
    bool observed = false;  // the result (or failure) was taken by an awaiter or Result()

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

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
    bool IsDone() const { return _handle && _handle.done(); }
    bool IsFaulted() const { return IsDone() && _handle.promise().error != nullptr; }

    // Result of a finished task (rethrows its failure). Throws std::logic_error while it runs.
    T Result() {
        if (!_handle) throw EmptyTaskError();
        if (!_handle.done()) throw std::logic_error("Task result read before the task finished.");
        return _handle.promise().TakeResult();
    }

    // Lets the operation run on its own; a failure that escapes it is logged.
    void Forget() && { Release(); }

    auto operator co_await() && noexcept { return Awaiter{_handle}; }
    auto operator co_await() & noexcept { return Awaiter{_handle}; }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
        }
        T await_resume() {
            if (!handle) throw EmptyTaskError();
            handle.promise().continuation = nullptr;
            return handle.promise().TakeResult();
        }
    };

    void Release() {
        if (!_handle) return;
        Handle h = std::exchange(_handle, {});
        if (h.done()) {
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

// Destroys the frames of every forgotten operation that is still waiting. Called at shutdown (world
// teardown) after which those operations will never resume.
void DestroyDetachedTasks();
int DetachedTaskCount();
// Unobserved failures reported to the error log since start-up (a headless app run fails on one).
int UnobservedFailureCount();

}  // namespace engine
