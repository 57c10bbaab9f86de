#pragma once
// Timing helpers shared by the benchmarks: time a callable per frame, summarise to median and p95.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Figures {
    double median;
    double p95;
};

inline Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95)};
}

// Milliseconds of `frame` followed by `finish` (which waits for the GPU), once per frame.
template <typename Frame, typename Finish>
std::vector<double> TimeFrames(int frames, Frame&& frame, Finish&& finish) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        finish();
        ms.push_back(Ms(start, Clock::now()));
    }
    return ms;
}

}  // namespace bench
