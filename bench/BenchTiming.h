#pragma once
// Timing helpers shared by the benchmarks: time a callable per frame, summarise to median, p95 and
// p99, and measure several kinds of frame (the floor, the scene, ...) in interleaved blocks.
//
// Interleaved blocks: each kind runs `block` frames in turn, round after round, until every kind has
// `frames` frames. A machine that speeds up or slows down during the run moves every kind alike, and
// blocks rather than single alternating frames keep one kind from paying for the caches the other
// emptied (single alternation inflates a cheap floor). Each kind also keeps the median of each of its
// blocks, so a ratio can be taken block by block.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/HeapSettings.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Figures {
    double median = 0.0;
    double p95 = 0.0;
    double p99 = 0.0;
};

// Nearest-rank quantiles of the samples; all zero when there are none.
inline Figures Summarise(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95), at(0.99)};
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

// One kind of frame of an interleaved measurement. `enter` (optional) runs untimed before each of
// its blocks, to put the world in the state this kind measures (show or hide objects, ...).
struct Kind {
    std::string name;
    std::function<void()> frame;
    std::function<void()> enter;
    std::vector<double> ms;           // every timed frame, in order
    std::vector<double> blockMedian;  // the median of each block

    Figures All() const { return Summarise(ms); }
};

// Runs `warmup` untimed frames of every kind, then the kinds in turn, `block` frames each, until each
// has `frames` timed frames. Each frame is timed with `finish` (which waits for the GPU) included.
template <typename Finish>
void TimeInterleaved(std::vector<Kind>& kinds, int frames, int block, int warmup, Finish&& finish) {
    for (Kind& kind : kinds) {
        if (kind.enter) kind.enter();
        TimeFrames(warmup, kind.frame, finish);
    }
    for (int done = 0; done < frames; done += block) {
        const int count = std::min(block, frames - done);
        for (Kind& kind : kinds) {
            if (kind.enter) kind.enter();
            std::vector<double> ms = TimeFrames(count, kind.frame, finish);
            kind.blockMedian.push_back(Summarise(ms).median);
            kind.ms.insert(kind.ms.end(), ms.begin(), ms.end());
        }
    }
}

// Minor page faults of the whole process so far (the heap growing, or pages coming back after a trim).
inline long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Minor page faults per frame over `frames` frames of `frame`.
template <typename Frame>
double FaultsPerFrame(int frames, Frame&& frame) {
    const long before = MinorFaults();
    for (int i = 0; i < frames; ++i) frame();
    return static_cast<double>(MinorFaults() - before) / frames;
}

// ---- Printing ----------------------------------------------------------------------------------

inline void PrintFigures(const char* name, const Figures& f, const std::string& note = {}) {
    std::printf("%-16s median %8.3f ms   p95 %8.3f ms   p99 %8.3f ms%s%s\n", name, f.median, f.p95, f.p99,
                note.empty() ? "" : "   ", note.c_str());
}

// The ratios of `scene` to `floor` at each quantile, the median of the block-by-block ratios, and the
// scene's own p99 over its median (frame pacing: goal p99 <= 2 x median).
inline void PrintRatios(const char* name, const Kind& scene, const Kind& floor, const std::string& goal = {}) {
    const Figures s = scene.All(), f = floor.All();
    std::vector<double> blockRatios;
    for (std::size_t i = 0; i < std::min(scene.blockMedian.size(), floor.blockMedian.size()); ++i) {
        blockRatios.push_back(scene.blockMedian[i] / floor.blockMedian[i]);
    }
    const Figures b = Summarise(blockRatios);
    std::printf("%-16s median %8.2f x    p95 %8.2f x    p99 %8.2f x    blocks %.2f x (%.2f..%.2f)%s%s\n", name,
                s.median / f.median, s.p95 / f.p95, s.p99 / f.p99, b.median,
                blockRatios.empty() ? 0.0 : *std::min_element(blockRatios.begin(), blockRatios.end()),
                blockRatios.empty() ? 0.0 : *std::max_element(blockRatios.begin(), blockRatios.end()),
                goal.empty() ? "" : "   goal ", goal.c_str());
}

inline void PrintPacing(const char* name, const Kind& kind) {
    const Figures f = kind.All();
    std::printf("%-16s p99 / median %.2f   p95 / median %.2f   goal p99 <= 2 x median\n", name, f.p99 / f.median,
                f.p95 / f.median);
}

// ---- The command line of the frame benchmarks --------------------------------------------------
// [frames] [--count N] [--block B] [--scene NAME] [--default-heap]

struct Options {
    int frames = 400;  // timed frames of each kind
    int count = 0;     // what the benchmark counts (elements, figures); 0: its own default
    int block = 25;    // frames per block
    std::string scene; // --scene NAME: which of its scenes a benchmark runs; empty: all
    bool tuneHeap = true;  // --default-heap: leave glibc's heap settings as they are
};

inline Options ParseOptions(int argc, char** argv, int defaultFrames = 400) {
    Options options;
    options.frames = defaultFrames;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](int low) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a number\n", arg.c_str());
                std::exit(2);
            }
            return std::max(low, std::atoi(argv[++i]));
        };
        if (arg == "--count") {
            options.count = next(1);
        } else if (arg == "--block") {
            options.block = next(1);
        } else if (arg == "--scene") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--scene needs a name\n");
                std::exit(2);
            }
            options.scene = argv[++i];
        } else if (arg == "--default-heap") {
            options.tuneHeap = false;
        } else if (arg == "--frames") {
            options.frames = next(20);
        } else {
            options.frames = std::max(20, std::atoi(arg.c_str()));
        }
    }
    // The heap as the game sets it, unless asked not to.
    if (options.tuneHeap) Corvane::Covertake::App::TuneHeap();
    return options;
}

}  // namespace bench
