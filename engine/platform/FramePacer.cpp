#include "engine/platform/FramePacer.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr std::size_t kRing = 4096;  // four seconds of frame ends at 1,000 frames a second
// The probe's verdict: presenting waits when the median frame takes at least this share of the
// display's period (a frame that merely draws slowly lands here too, and then needs no limiter).
constexpr double kWaitsShare = 0.75;
// While presenting waits, a block of frames with most of them this far ahead of the display means it
// has stopped waiting.
constexpr int kWatchBlock = 120;
constexpr double kFastShare = 0.6;
// A frame that ends at most this late keeps the phase: the next one is shorter by as much, which
// holds the rate and keeps both within the evenness a player can see. Later than that, the phase
// starts anew from the late frame, so only that one frame stands out.
constexpr double kKeepPhaseSeconds = 0.002;

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

std::string Fps(double fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", fps);
    return text;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The value below which `share` of the sorted values lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

PacerClock PacerClock::System() {
    PacerClock clock;
    clock.now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    // An absolute sleep on the clock that steady_clock reads, so a wake-up that comes late does not
    // add up over the frames.
    clock.sleepUntil = [](double until) {
        timespec at{};
        at.tv_sec = static_cast<time_t>(until);
        at.tv_nsec = static_cast<long>((until - static_cast<double>(at.tv_sec)) * 1e9);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
        }
    };
    // A pause, not a yield: on a busy machine a yield can hand the core away for a whole time slice.
    clock.spin = [] {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    };
    return clock;
}

FramePacer::FramePacer(Mode mode, double fps, PacerClock clock)
    : _mode(mode), _fps(mode == Mode::Uncapped ? 0.0 : std::max(0.0, fps)), _clock(std::move(clock)) {
    _ends.reserve(kRing);
    if (_mode == Mode::Display) {
        _decided = false;
    } else if (_mode == Mode::Capped && _fps > 0) {
        _limiting = true;
        _decision = "a limiter holds " + Fps(_fps) + " frames a second";
    } else {
        _mode = Mode::Uncapped;
        _fps = 0;
        _decision = "uncapped";
    }
}

double FramePacer::Period() const {
    double period = _limiting && _fps > 0 ? 1.0 / _fps : 0.0;
    if (_backgroundFps > 0) period = std::max(period, 1.0 / _backgroundFps);
    return period;
}

void FramePacer::BackgroundCap(double fps) {
    fps = std::max(0.0, fps);
    if (fps == _backgroundFps) return;
    _backgroundFps = fps;
    _tick = -1;  // the next tick follows the new period from the frame's start
}

void FramePacer::Resume() {
    _tick = -1;
    _lastEnd = -1;
}

void FramePacer::EndFrame() {
    const double period = Period();
    double now = _clock.now();
    if (period > 0) {
        double tick = _tick;
        if (tick < 0) tick = _lastEnd >= 0 ? _lastEnd + period : now;
        if (now - tick > std::min(kKeepPhaseSeconds, period / 2)) {
            tick = now;  // overran: a new phase, no catching up
        } else if (now < tick) {
            if (tick - now > kSpinSeconds) _clock.sleepUntil(tick - kSpinSeconds);
            while ((now = _clock.now()) < tick) _clock.spin();
        }
        _tick = tick + period;
    } else {
        _tick = -1;
    }
    if (_lastEnd >= 0) {
        const double interval = now - _lastEnd;
        // Frames held back by the background cap say nothing about the display.
        if (_backgroundFps <= 0) {
            if (!_decided) Probe(interval);
            else if (_mode == Mode::Display && !_limiting) Watch(interval);
        }
    }
    Record(now);
    _lastEnd = now;
}

void FramePacer::Probe(double interval) {
    if (++_framesSeen <= kWarmupFrames) return;
    _probe.push_back(interval);
    if (static_cast<int>(_probe.size()) < kProbeFrames) return;
    const double median = Median(_probe);
    _decided = true;
    _probe.clear();
    if (median < kWaitsShare / _fps) {
        _limiting = true;
        _tick = -1;
        _decision = "presenting does not wait (median frame " + Ms(median) + "): a limiter holds " + Fps(_fps) +
                    " frames a second";
    } else {
        _decision = "presenting waits for the display (median frame " + Ms(median) + ")";
    }
}

void FramePacer::Watch(double interval) {
    if (interval < kFastShare / _fps) ++_watchFast;
    if (++_watchFrames < kWatchBlock) return;
    if (_watchFast * 2 > _watchFrames) {
        _limiting = true;
        _tick = -1;
        _decision = "presenting stopped waiting for the display: a limiter holds " + Fps(_fps) + " frames a second";
    }
    _watchFrames = 0;
    _watchFast = 0;
}

void FramePacer::Record(double end) {
    // Negative: the first frame after a pause, whose interval spans the pause.
    const double entry = _lastEnd < 0 ? -end : end;
    if (_ends.size() < kRing) {
        _ends.push_back(entry);
    } else {
        _ends[_next] = entry;
        _next = (_next + 1) % kRing;
    }
}

FrameStats FramePacer::Recent(double seconds) const {
    FrameStats stats;
    if (_ends.empty()) return stats;
    const double now = _clock.now();
    // Oldest first.
    std::vector<double> ends;
    ends.reserve(_ends.size());
    for (std::size_t i = 0; i < _ends.size(); ++i) ends.push_back(_ends[(_next + i) % _ends.size()]);
    const double oldest = std::abs(ends.front());
    // Shorter than asked when the run (or the ring) does not reach back that far; the oldest end
    // itself only opens the stretch.
    const double from = std::max(now - seconds, oldest);
    stats.seconds = now - from;
    std::vector<double> intervals;
    double previous = -1;
    for (const double entry : ends) {
        const double end = std::abs(entry);
        const bool afterPause = entry < 0;
        if (end > from) {
            ++stats.frames;
            if (previous >= from && !afterPause) intervals.push_back(end - previous);
        }
        previous = end;
    }
    if (stats.seconds > 0) stats.perSecond = stats.frames / stats.seconds;
    std::sort(intervals.begin(), intervals.end());
    stats.p50Ms = Percentile(intervals, 0.5) * 1000.0;
    stats.p99Ms = Percentile(intervals, 0.99) * 1000.0;
    stats.maxMs = intervals.empty() ? 0 : intervals.back() * 1000.0;
    return stats;
}

}  // namespace engine
