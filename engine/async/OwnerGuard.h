#pragma once
// What tasks and routines need to belong to a component.
//
// Binding: a coroutine whose first parameter is an AsyncOwner (a component) by reference is bound to
// it. That is every member coroutine of a component (the promise receives the object first) and a
// free coroutine that takes the component first by reference; lambdas and static functions stay
// unbound. The promise keeps the owner's OwnerLifetime (OwnerBinding), never a pointer to the owner.
// What a bound task does with it is in Task.h; a bound routine is checked by the scheduler before
// each step (Scheduler.cpp).
//
// Awaiters that forget the waiting coroutine when they are destroyed (so that a waiting frame can be
// destroyed, or given up, at any time) say so with `using ForgetsWaiterOnDestroy = void;`. Every
// awaiter in engine/async does.

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/Owner.h"

namespace engine {

// Shared by a bound task's promise and the scheduler: what to wake once the owner ends.
struct OwnerWatch {
    std::coroutine_handle<> handle;  // set while the task waits on an awaiter that forgets waiters
    std::shared_ptr<OwnerLifetime> owner;
};

namespace detail {

// The owner side of a promise; unbound when default-made.
class OwnerBinding {
public:
    OwnerBinding() = default;
    explicit OwnerBinding(const AsyncOwner& owner);
    ~OwnerBinding();
    OwnerBinding(const OwnerBinding&) = delete;
    OwnerBinding& operator=(const OwnerBinding&) = delete;

    bool IsBound() const { return _owner != nullptr; }
    bool OwnerEnded() const { return _owner && _owner->ended; }
    // The error of going on after the owner ended; `kind` is "task" or "routine".
    MissingReference OwnerLostError(const char* kind) const;

    // Lets the scheduler wake `handle` at its next task-continuation phase if the owner has ended by
    // then. Needs a running world (without one nothing is armed and the wait ends however it ends).
    void Arm(std::coroutine_handle<> handle);
    void Disarm();

private:
    std::shared_ptr<OwnerLifetime> _owner;
    std::shared_ptr<OwnerWatch> _watch;
};

// Whether a coroutine whose first argument has type Self binds to it. A lambda's closure is still
// incomplete inside its own body, hence the completeness test before the base test. Promises take
// the argument as `Self&` (GCC 12 does not match a member coroutine's object to `Self&&`).
template <typename Self>
concept BindsCoroutine = requires { sizeof(std::remove_cvref_t<Self>); } &&
                         std::is_base_of_v<AsyncOwner, std::remove_cvref_t<Self>>;

template <typename A>
concept ForgetsWaiterOnDestroy = requires { typename std::remove_cvref_t<A>::ForgetsWaiterOnDestroy; };

// The awaiter behind `co_await a`: a's operator co_await when it has one, else a itself.
template <typename A>
decltype(auto) GetAwaiter(A&& awaitable) {
    if constexpr (requires { static_cast<A&&>(awaitable).operator co_await(); }) {
        return static_cast<A&&>(awaitable).operator co_await();
    } else if constexpr (requires { operator co_await(static_cast<A&&>(awaitable)); }) {
        return operator co_await(static_cast<A&&>(awaitable));
    } else {
        return static_cast<A&&>(awaitable);
    }
}

// A named awaiter is used in place; a temporary one is moved into the guard.
template <typename A>
using GuardedAwaiter = std::conditional_t<std::is_lvalue_reference_v<decltype(GetAwaiter(std::declval<A>()))>,
                                          decltype(GetAwaiter(std::declval<A>())),
                                          std::remove_cvref_t<decltype(GetAwaiter(std::declval<A>()))>>;

}  // namespace detail
}  // namespace engine
