#pragma once
// Frame pacing for a window run: the frame loop calls EndFrame() once per frame, after presenting.
//
// Where presenting waits for the display (vsync honoured), the display paces the loop and the pacer
// only watches. Where it does not (software GL, a virtual machine, a virtual X server), a limiter
// ends each frame at the next tick of the target rate: it sleeps for most of the wait and spins the
// last stretch, because a sleep wakes up late by a varying amount and frame times should stay even.
// Ticks follow each other at exactly one period; a frame that overran by more than 2 ms starts a new
// phase instead of being followed by short frames that would catch up.
//
// Modes:
//   Uncapped  never waits (for measuring).
//   Capped    always limits to the cap (a frame rate the player chose).
//   Display   limits to the display's rate only if presenting turns out not to wait: after a few
//             warm-up frames it probes a run of frames; if their median interval is well below the
//             display's period, the limiter starts. If presenting waited, the pacer keeps watching
//             and starts the limiter should frames later run well ahead of the display.
// A background cap (an unfocused window) limits further in every mode.
//
// The clock is injectable so that the pacing can be tested without waiting.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PacerClock {
    std::function<double()> now;                  // monotonic seconds
    std::function<void(double until)> sleepUntil;  // sleeps until about `until` (may wake late)
    std::function<void()> spin;                   // one short busy-wait step
    static PacerClock System();
};

struct FrameStats {
    double seconds = 0;  // the stretch the figures cover
    int frames = 0;      // frames that ended within it
    double perSecond = 0;
    double p50Ms = 0;    // frame time (between consecutive frame ends)
    double p99Ms = 0;
    double maxMs = 0;
};

class FramePacer {
public:
    enum class Mode { Uncapped, Capped, Display };
    static constexpr int kWarmupFrames = 10;
    static constexpr int kProbeFrames = 30;
    // The last stretch before a tick is spun rather than slept.
    static constexpr double kSpinSeconds = 0.0012;

    FramePacer(Mode mode, double fps, PacerClock clock = PacerClock::System());

    // Ends a frame: waits as the mode says, then records the frame's end (the next one's start).
    void EndFrame();
    // At most `fps` frames a second on top of the mode (0: no background cap).
    void BackgroundCap(double fps);
    // Forgets the phase (after a pause of the loop, so that its first frame does not count as late).
    void Resume();

    Mode GetMode() const { return _mode; }
    bool Limiting() const { return _limiting; }
    // Whether the probe has decided (always true outside Display mode).
    bool Decided() const { return _decided; }
    // The period the limiter holds now, 0 when it does not wait.
    double Period() const;
    // What the pacing settled on, for the log; empty until decided.
    const std::string& Decision() const { return _decision; }
    // Frames that ended within the last `seconds` before now.
    FrameStats Recent(double seconds) const;

private:
    void Probe(double interval);
    void Watch(double interval);
    void Record(double end);

    Mode _mode;
    double _fps;
    PacerClock _clock;
    double _backgroundFps = 0;
    bool _limiting = false;
    bool _decided = true;
    std::string _decision;
    double _tick = -1;     // the end of the frame in progress under the limiter; < 0: no phase yet
    double _lastEnd = -1;
    int _framesSeen = 0;
    std::vector<double> _probe;
    int _watchFrames = 0;
    int _watchFast = 0;
    // Frame ends, a ring of the most recent ones.
    std::vector<double> _ends;
    std::size_t _next = 0;
};

}  // namespace engine
