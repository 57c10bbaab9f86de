#include "engine/content/ParallelLoad.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace engine {

int LoadThreadCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& run) {
    if (count == 0) return;
    // Each thread claims the next unclaimed index, so an index runs once and slow items spread out.
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) run(i);
    };
    const std::size_t threads = std::min(count, static_cast<std::size_t>(LoadThreadCount()));
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running (and this one) take the rest
        }
    }
    drain();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace engine
