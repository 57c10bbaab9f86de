#pragma once
// Things an asynchronous operation (Task) can await besides tasks and completions:
//   co_await engine::NextFrame();        resumes in the next frame, before the updates
//   co_await engine::EndOfFrame();       resumes after this frame has been drawn
//   co_await engine::Seconds(0.5f);      resumes once 0.5 s of scaled time has passed, not counting
//                                        the current frame
//   co_await routineRef;                 resumes when the routine ends, with its last yielded value
// All of them resume on the main thread through the world's scheduler. If the awaiting frame is
// destroyed while it waits, the wait is cancelled.

#include <coroutine>
#include <memory>

#include "engine/async/Scheduler.h"

namespace engine {

namespace detail {
struct SchedulerAwaiterBase {
    using ForgetsWaiterOnDestroy = void;
    std::shared_ptr<WaitEntry> entry;
    SchedulerAwaiterBase() = default;
    SchedulerAwaiterBase(SchedulerAwaiterBase&&) = default;
    ~SchedulerAwaiterBase() {
        if (entry) entry->handle = nullptr;
    }
    bool await_ready() const noexcept { return false; }
    void await_resume() noexcept { entry.reset(); }
};
}  // namespace detail

struct NextFrame : detail::SchedulerAwaiterBase {
    void await_suspend(std::coroutine_handle<> h) { entry = Scheduler::Current().ResumeNextFrame(h); }
};

struct EndOfFrame : detail::SchedulerAwaiterBase {
    void await_suspend(std::coroutine_handle<> h) { entry = Scheduler::Current().ResumeAtEndOfFrame(h); }
};

struct Seconds : detail::SchedulerAwaiterBase {
    explicit Seconds(float seconds) : seconds(seconds) {}
    void await_suspend(std::coroutine_handle<> h) {
        entry = Scheduler::Current().ResumeAfterSeconds(h, seconds);
    }
    float seconds;
};

}  // namespace engine
