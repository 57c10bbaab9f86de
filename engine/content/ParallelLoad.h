#pragma once
// Loading spread over the processor's cores: decoding, painting and rasterising that is pure CPU work,
// run for many items at once while the caller waits for all of them.
//
// Thread rules: work(i) runs on the calling thread or on a worker thread started for this one call,
// each index exactly once. It may touch only what item i owns and data that no thread changes during
// the call (parsed content, read-only tables); a FreeType face only when it opened the face itself
// (Font::Load may be called from any thread). It must not make engine objects (textures, pictures):
// their identities are handed out in the order the main thread makes them. Return plain data and make
// the objects from it afterwards, on the calling thread, in index order.

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// The number of threads loading may use: the processors this process is allowed to run on (so a
// process pinned to two cores uses two), at least 1.
int LoadThreadCount();

// Runs run(i) for every i in [0, count) on up to min(count, LoadThreadCount()) threads, the calling
// thread among them, and returns when every call has returned. run must not throw.
void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& run);

// Runs work(i) for every i in [0, count) as RunInParallel does and returns the results in index order.
// Every item runs even when one fails; then the exception of the lowest failing index is rethrown, the
// one a loop over the items would have stopped at.
template <typename Work>
auto ParallelLoad(std::size_t count, Work&& work) -> std::vector<decltype(work(std::size_t{}))> {
    using Result = decltype(work(std::size_t{}));
    // Slot i is written by the one thread that ran item i and read here after all of them joined.
    std::vector<std::optional<Result>> results(count);
    std::vector<std::exception_ptr> errors(count);
    RunInParallel(count, [&](std::size_t i) {
        try {
            results[i].emplace(work(i));
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
    std::vector<Result> ordered;
    ordered.reserve(count);
    for (std::optional<Result>& result : results) ordered.push_back(std::move(*result));
    return ordered;
}

}  // namespace engine
