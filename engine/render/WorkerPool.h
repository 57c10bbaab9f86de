#pragma once
// WorkerPool: a few long-lived threads for data-parallel CPU work (texture compression).
//
// The pool is sized from the cores this process may run on (its CPU affinity), not from the
// machine's total, so a process pinned to 2 of 64 cores starts 2 workers. Run() blocks the caller,
// which takes part in the work; tasks must not call Run() themselves. Main thread use only.

#include <functional>

namespace engine {

// Cores the process may use (sched_getaffinity), at least 1.
int UsableCoreCount();

class WorkerPool {
public:
    // The process-wide pool, started on first use with UsableCoreCount() threads in all.
    static WorkerPool& Shared();

    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that work on a Run(), the caller included.
    int Size() const;

    // Calls task(i) for every i in [0, count), spread over at most `maxThreads` threads (0: all),
    // and returns when all are done. The first exception thrown by a task is rethrown here after
    // the others have finished.
    void Run(int count, const std::function<void(int)>& task, int maxThreads = 0);

private:
    struct State;
    State* _state;
};

}  // namespace engine
