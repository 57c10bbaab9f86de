/*
 * Spreads an index range over sleeping helper threads and the calling thread. Run publishes a job
 * in State under the mutex and raises the generation; woken helpers join while places are left,
 * and each participant takes indexes from one atomic counter until it passes the count. Run then
 * waits for the helpers that joined, so the borrowed task pointer stays valid for as long as they
 * use it.
 */
#include "engine/render/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

int UsableCoreCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<std::thread> threads;
    bool stopping = false;
    // The job in progress.
    std::uint64_t generation = 0;
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    int workersWanted = 0;   // helpers (besides the caller) that take part in this job
    int workersJoined = 0;
    int workersBusy = 0;
    std::atomic<int> next{0};
    std::exception_ptr error;

    void Work() {
        for (;;) {
            // Relaxed order is enough: the counter only has to hand out each index once, while the
            // mutex publishes the task and count to the helpers.
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                (*task)(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                // Only the first exception is kept; the loop goes on, so the remaining indexes
                // still run.
                if (!error) error = std::current_exception();
            }
        }
    }

    void Loop() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            // Comparing with seen keeps a helper that finishes early from joining the same job
            // twice.
            wake.wait(lock, [&] { return stopping || (generation != seen && workersJoined < workersWanted); });
            if (stopping) return;
            seen = generation;
            ++workersJoined;
            ++workersBusy;
            lock.unlock();
            Work();
            lock.lock();
            if (--workersBusy == 0) done.notify_all();
        }
    }
};

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(UsableCoreCount());
    return pool;
}

WorkerPool::WorkerPool(int threads) : _state(new State) {
    const int helpers = std::max(0, threads - 1);
    _state->threads.reserve(helpers);
    for (int i = 0; i < helpers; ++i) _state->threads.emplace_back([s = _state] { s->Loop(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the mutex so that a helper between its check and its sleep cannot miss the
        // wake-up.
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->wake.notify_all();
    for (auto& t : _state->threads) t.join();
    delete _state;
}

int WorkerPool::Size() const { return static_cast<int>(_state->threads.size()) + 1; }

void WorkerPool::Run(int count, const std::function<void(int)>& task, int maxThreads) {
    if (count <= 0) return;
    int threads = maxThreads > 0 ? std::min(maxThreads, Size()) : Size();
    // No more threads than tasks: 3 tasks on a pool of 8 use the caller and 2 helpers.
    threads = std::min(threads, count);
    State& s = *_state;
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    {
        std::lock_guard lock(s.mutex);
        s.task = &task;
        s.count = count;
        s.next.store(0, std::memory_order_relaxed);
        s.error = nullptr;
        s.workersWanted = threads - 1;
        s.workersJoined = 0;
        s.workersBusy = 0;
        ++s.generation;
    }
    s.wake.notify_all();
    s.Work();
    std::exception_ptr error;
    {
        // Wait until every helper that joined has finished, and stop late joiners from starting.
        std::unique_lock lock(s.mutex);
        s.workersWanted = s.workersJoined;
        s.done.wait(lock, [&] { return s.workersBusy == 0; });
        s.task = nullptr;
        error = s.error;
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace engine
