#pragma once
// Completion<T>: a pending completion. An operation awaits it; a handler (a button click, say)
// completes it later with a value, and every awaiter resumes at once on the main thread, inside the
// SetResult call. Awaiting a completion that already has its value continues at once.
//
// Copies share one state, so a handler can hold a copy while an operation awaits another.
// Completing twice is refused (returns false): the first value stands.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct CompletionWaiter {
    std::coroutine_handle<> handle;  // cleared when the awaiting frame is destroyed
};
}  // namespace detail

template <typename T = void>
class Completion;

template <typename T>
class Completion {
public:
    Completion() : _state(std::make_shared<State>()) {}

    bool IsCompleted() const { return _state->value.has_value() || _state->error; }

    bool SetResult(T value) {
        if (IsCompleted()) return false;
        _state->value.emplace(std::move(value));
        ResumeAll();
        return true;
    }
    bool SetException(std::exception_ptr error) {
        if (IsCompleted()) return false;
        _state->error = error;
        ResumeAll();
        return true;
    }

    auto operator co_await() const noexcept { return Awaiter{_state, nullptr}; }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::shared_ptr<detail::CompletionWaiter>> waiters;
    };
    struct Awaiter {
        using ForgetsWaiterOnDestroy = void;
        std::shared_ptr<State> state;
        std::shared_ptr<detail::CompletionWaiter> waiter;
        bool await_ready() const noexcept { return state->value.has_value() || state->error; }
        void await_suspend(std::coroutine_handle<> h) {
            waiter = std::make_shared<detail::CompletionWaiter>(detail::CompletionWaiter{h});
            state->waiters.push_back(waiter);
        }
        T await_resume() {
            waiter.reset();
            if (state->error) std::rethrow_exception(state->error);
            return *state->value;
        }
        ~Awaiter() {
            if (waiter) waiter->handle = nullptr;
        }
    };
    void ResumeAll() {
        auto waiters = std::move(_state->waiters);
        _state->waiters.clear();
        for (auto& w : waiters) {
            if (auto h = std::exchange(w->handle, nullptr)) h.resume();
        }
    }

    std::shared_ptr<State> _state;
};

template <>
class Completion<void> {
public:
    bool IsCompleted() const { return _inner.IsCompleted(); }
    bool SetResult() { return _inner.SetResult(true); }
    bool SetException(std::exception_ptr error) { return _inner.SetException(error); }
    auto operator co_await() const noexcept {
        struct Awaiter {
            using ForgetsWaiterOnDestroy [[maybe_unused]] = void;  // through the inner awaiter
            decltype(std::declval<const Completion<bool>&>().operator co_await()) inner;
            bool await_ready() const noexcept { return inner.await_ready(); }
            void await_suspend(std::coroutine_handle<> h) { inner.await_suspend(h); }
            void await_resume() { inner.await_resume(); }
        };
        return Awaiter{_inner.operator co_await()};
    }

private:
    Completion<bool> _inner;
};

}  // namespace engine
