/*
 * Tracks, process-wide, the tasks that run with no Task object holding them, and frees their
 * frames. One that finishes removes itself, one that is given up is queued for the scheduler's
 * next phase, and DestroyDetachedTasks frees the rest. The relay that waits in place of a bound
 * task is also made here.
 */
#include "engine/async/Task.h"

#include <unordered_set>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {
namespace detail {
namespace {
std::unordered_set<void*>& Detached() {
    static std::unordered_set<void*> detached;
    return detached;
}
int gUnobservedFailures = 0;
std::vector<void*>& GivenUp() {
    static std::vector<void*> givenUp;
    return givenUp;
}

struct RelayStep {
    bool await_ready() noexcept { return false; }
    // The returned handle runs next: the task itself or, once its owner has ended, whatever
    // Abandon picks.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RelayPromise> relay) noexcept {
        RelayPromise& p = relay.promise();
        if (!p.task->owner.OwnerEnded()) return p.taskHandle;
        return p.task->Abandon(p.taskHandle);
    }
    void await_resume() noexcept {}
};
}  // namespace

Relay MakeRelay() {
    // Suspends again after each turn, so one relay serves all of its task's waits.
    for (;;) co_await RelayStep{};
}

void DestroyLater(std::coroutine_handle<> handle) { GivenUp().push_back(handle.address()); }

void DestroyGivenUpTasks() {
    auto givenUp = std::move(GivenUp());
    GivenUp().clear();
    for (void* address : givenUp) {
        // Still detached: DestroyDetachedTasks has not freed it in the meantime.
        if (Detached().erase(address)) std::coroutine_handle<>::from_address(address).destroy();
    }
}

void RegisterDetached(std::coroutine_handle<> handle) { Detached().insert(handle.address()); }
void UnregisterDetached(std::coroutine_handle<> handle) { Detached().erase(handle.address()); }

void ReportUnobserved(std::exception_ptr error) {
    ++gUnobservedFailures;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        LogError(std::string("Unobserved failure of an asynchronous operation: ") + e.what());
    } catch (...) {
        LogError("Unobserved failure of an asynchronous operation: unknown exception");
    }
}
}  // namespace detail

void DestroyDetachedTasks() {
    // Given-up frames not yet freed are also in Detached, so the loop below destroys them.
    detail::GivenUp().clear();
    auto& detached = detail::Detached();
    // Destroying a frame destroys the tasks it holds, which may detach more frames: repeat until none.
    while (!detached.empty()) {
        void* address = *detached.begin();
        // Erased before destroying, which may change the set and invalidate iterators.
        detached.erase(detached.begin());
        std::coroutine_handle<>::from_address(address).destroy();
    }
}

int UnobservedFailureCount() { return detail::gUnobservedFailures; }

int DetachedTaskCount() { return static_cast<int>(detail::Detached().size()); }

}  // namespace engine
