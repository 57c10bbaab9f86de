#pragma once
// The scheduler resumes waiting asynchronous operations and frame-stepped routines on the main thread,
// at their frame phase:
//   phase 4  task continuations waiting for the next frame or a delay of scaled seconds;
//   phase 6  routines waiting one frame, a delay that has run out, or (immediately) a finished routine;
//   phase 12 everything waiting for the end of the frame (after all drawing).
// A wait registered in a phase never resumes in the same pass of that phase. One scheduler belongs to
// the running world; Current() reaches it.

#include <coroutine>
#include <memory>
#include <vector>

namespace engine {

class AsyncOwner;
struct OwnerWatch;
struct RoutineState;
class Routine;

// One registration of a suspended task. The awaiter owns it; clearing `handle` cancels the wait
// (the awaiter does so when its coroutine frame is destroyed while waiting).
struct WaitEntry {
    std::coroutine_handle<> handle;
    float seconds = 0.0f;     // delay waits: the length
    float elapsed = 0.0f;     // delay waits: scaled time counted so far
    int registeredFrame = 0;  // the frame in which the wait began
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running world. Throws std::logic_error when there is none.
    static Scheduler& Current();
    static bool HasCurrent();

    // ---- Task waits (used by the awaiters in Awaiters.h) ------------------------------------
    std::shared_ptr<WaitEntry> ResumeNextFrame(std::coroutine_handle<> handle);
    std::shared_ptr<WaitEntry> ResumeAfterSeconds(std::coroutine_handle<> handle, float seconds);
    std::shared_ptr<WaitEntry> ResumeAtEndOfFrame(std::coroutine_handle<> handle);
    // A task bound to a component (OwnerGuard.h): while its handle is set and the component has
    // ended, the task is woken at the start of phase 4 so that it fails instead of waiting forever.
    void WatchOwner(const std::shared_ptr<OwnerWatch>& watch);

    // ---- Routines -------------------------------------------------------------------------------
    // Starts the routine on `owner` and runs its first step at once. Logs an error and returns a
    // finished state when the owner's object is not active.
    std::shared_ptr<RoutineState> StartRoutine(Routine routine, AsyncOwner* owner);
    // Stops, for good, every routine started on the owner. Their awaiters resume: with the routine's
    // last value, or, when the owner is being destroyed, with MissingReference naming it.
    enum class StopCause { Stopped, OwnerDestroyed };
    void StopRoutinesOf(const AsyncOwner* owner, StopCause cause = StopCause::Stopped);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    int RunningRoutineCount() const;

    // From now on nothing resumes: routines that stop (their objects are torn down) no longer wake
    // the operations that await them. The world calls it before tearing the scene down.
    void BeginShutdown() { _shuttingDown = true; }

    // ---- Frame phases (the frame loop) -----------------------------------------------------
    void RunTaskContinuations();  // phase 4 (first wakes bound tasks whose owner has ended)
    void RunRoutines();           // phase 6
    void RunEndOfFrame();         // phase 12

private:
    friend struct RoutineStepper;
    void Step(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);
    // Frees the frame of a routine marked stopped (later, when it is in its step) and wakes its waiters.
    void ReleaseStopped(const std::shared_ptr<RoutineState>& state);
    void WakeOrphanedTasks();
    std::shared_ptr<RoutineState> StartInternal(Routine routine, AsyncOwner* owner);

    std::vector<std::shared_ptr<WaitEntry>> _nextFrame;
    std::vector<std::shared_ptr<WaitEntry>> _delays;
    std::vector<std::shared_ptr<WaitEntry>> _endOfFrame;
    std::vector<std::shared_ptr<RoutineState>> _routines;
    std::vector<std::shared_ptr<RoutineState>> _routinesAtEndOfFrame;
    std::vector<std::weak_ptr<OwnerWatch>> _ownerWatches;
    Scheduler* _previous = nullptr;
    bool _shuttingDown = false;
};

}  // namespace engine
