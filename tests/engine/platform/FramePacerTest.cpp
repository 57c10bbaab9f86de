#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

// A clock that only moves when told to: by a frame's work, by a sleep (which may wake late) and by a
// little with every spin step.
struct FakeClock {
    double t = 100.0;
    double oversleep = 0.0;
    double spinStep = 0.00005;
    int sleeps = 0;
    int spins = 0;
    std::vector<double> sleepTargets;

    PacerClock Clock() {
        PacerClock clock;
        clock.now = [this] { return t; };
        clock.sleepUntil = [this](double until) {
            ++sleeps;
            sleepTargets.push_back(until);
            t = std::max(t, until + oversleep);
        };
        clock.spin = [this] {
            ++spins;
            t += spinStep;
        };
        return clock;
    }
};

// Runs frames whose work takes the given seconds each; returns the time every frame ended.
std::vector<double> RunFrames(FramePacer& pacer, FakeClock& clock, const std::vector<double>& work) {
    std::vector<double> ends;
    for (const double seconds : work) {
        clock.t += seconds;
        pacer.EndFrame();
        ends.push_back(clock.t);
    }
    return ends;
}

std::vector<double> Intervals(const std::vector<double>& ends) {
    std::vector<double> out;
    for (std::size_t i = 1; i < ends.size(); ++i) out.push_back(ends[i] - ends[i - 1]);
    return out;
}

constexpr double kTick = 0.0002;  // how close to a tick a paced frame must end (spin steps, rounding)

TEST(FramePacerTest, CappedFramesEndOnEvenTicksWhateverTheirWork) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Capped, 50, clock.Clock());
    const std::vector<double> ends = RunFrames(pacer, clock, {0.001, 0.001, 0.010, 0.019, 0.0005, 0.015, 0.002, 0.012});
    for (const double interval : Intervals(ends)) EXPECT_NEAR(interval, 0.020, kTick);
    EXPECT_TRUE(pacer.Limiting());
    EXPECT_DOUBLE_EQ(pacer.Period(), 0.020);
}

TEST(FramePacerTest, MostOfTheWaitIsSleptAndOnlyTheLastStretchSpun) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Capped, 50, clock.Clock());
    RunFrames(pacer, clock, {0.001, 0.002, 0.002, 0.002});
    ASSERT_EQ(clock.sleeps, 3);  // the first frame opens the phase
    for (std::size_t i = 0; i < clock.sleepTargets.size(); ++i) {
        // Frame i + 1 must end 20 ms after frame i; the sleep stops short of that by the spin stretch.
        const double tick = 100.001 + 0.020 * static_cast<double>(i + 1);
        EXPECT_NEAR(clock.sleepTargets[i], tick - FramePacer::kSpinSeconds, 1e-9);
    }
    const int spinSteps = static_cast<int>(FramePacer::kSpinSeconds / clock.spinStep);
    EXPECT_LE(clock.spins, 3 * (spinSteps + 2)) << "spinning took over what sleeping should do";
}

TEST(FramePacerTest, ASleepThatWakesLateWithinTheSpinStretchStillEndsOnTheTick) {
    FakeClock clock;
    clock.oversleep = 0.0008;  // below kSpinSeconds
    FramePacer pacer(FramePacer::Mode::Capped, 60, clock.Clock());
    const std::vector<double> ends = RunFrames(pacer, clock, {0.002, 0.003, 0.004, 0.001, 0.002});
    for (const double interval : Intervals(ends)) EXPECT_NEAR(interval, 1.0 / 60, kTick);
}

TEST(FramePacerTest, OverrunsNeitherBurstNorDrift) {
    struct Case {
        const char* what;
        double overrun;        // work of the frame that overran (the period is 20 ms)
        double nextInterval;   // the interval of the frame after it
    };
    const Case cases[] = {
        // Late by up to 2 ms: the phase holds, so the next frame is short by as much and the rate
        // over both is kept.
        {"a little late", 0.0215, 0.0185},
        // Late by more: a new phase from its end, with no short frame to catch up; only the late
        // frame stands out.
        {"late", 0.024, 0.020},
        {"far behind", 0.070, 0.020},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FramePacer pacer(FramePacer::Mode::Capped, 50, clock.Clock());
        const std::vector<double> ends = RunFrames(pacer, clock, {0.002, 0.002, c.overrun, 0.002, 0.002, 0.002});
        const std::vector<double> intervals = Intervals(ends);
        EXPECT_NEAR(intervals[1], c.overrun, kTick) << c.what << ": an overrun frame is not waited for";
        EXPECT_NEAR(intervals[2], c.nextInterval, kTick) << c.what;
        EXPECT_NEAR(intervals[3], 0.020, kTick) << c.what;
        EXPECT_NEAR(intervals[4], 0.020, kTick) << c.what;
    }
}

TEST(FramePacerTest, UncappedNeverWaits) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Uncapped, 60, clock.Clock());
    RunFrames(pacer, clock, std::vector<double>(50, 0.001));
    EXPECT_EQ(clock.sleeps + clock.spins, 0);
    EXPECT_FALSE(pacer.Limiting());
    EXPECT_EQ(pacer.Period(), 0.0);
    // A cap of 0 is no cap either.
    FramePacer zero(FramePacer::Mode::Capped, 0, clock.Clock());
    RunFrames(zero, clock, std::vector<double>(5, 0.001));
    EXPECT_EQ(clock.sleeps + clock.spins, 0);
}

TEST(FramePacerTest, TheDisplayProbeStartsTheLimiterOnlyWherePresentingDoesNotWait) {
    struct Case {
        const char* what;
        double frame;  // each probed frame's time, presenting included
        bool limits;
    };
    const Case cases[] = {
        {"presenting returns at once", 0.002, true},
        {"presenting returns at once, a heavy frame", 0.011, true},
        {"presenting waits for a 60 Hz display", 1.0 / 60, false},
        {"drawing takes longer than the display's period", 0.030, false},
    };
    const int probed = FramePacer::kWarmupFrames + FramePacer::kProbeFrames + 1;
    for (const Case& c : cases) {
        FakeClock clock;
        FramePacer pacer(FramePacer::Mode::Display, 60, clock.Clock());
        RunFrames(pacer, clock, std::vector<double>(probed - 1, c.frame));
        EXPECT_FALSE(pacer.Decided()) << c.what << ": decided before the probe was full";
        EXPECT_EQ(clock.sleeps + clock.spins, 0) << c.what << ": the probe itself must not wait";
        RunFrames(pacer, clock, {c.frame});
        ASSERT_TRUE(pacer.Decided()) << c.what;
        EXPECT_EQ(pacer.Limiting(), c.limits) << c.what << ": " << pacer.Decision();
        const std::vector<double> ends = RunFrames(pacer, clock, std::vector<double>(10, 0.002));
        if (c.limits) {
            for (const double interval : Intervals(ends)) EXPECT_NEAR(interval, 1.0 / 60, kTick) << c.what;
        }
    }
}

TEST(FramePacerTest, SlowFirstFramesDoNotSwayTheProbe) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Display, 60, clock.Clock());
    // The first frames load and compile; they are slow whether or not presenting waits, and there
    // may be more of them than the warm-up skips.
    const int slow = FramePacer::kWarmupFrames + 1 + FramePacer::kProbeFrames * 2 / 5;
    RunFrames(pacer, clock, std::vector<double>(slow, 0.200));
    RunFrames(pacer, clock, std::vector<double>(FramePacer::kProbeFrames * 3 / 5, 0.002));
    ASSERT_TRUE(pacer.Decided());
    EXPECT_TRUE(pacer.Limiting());
}

TEST(FramePacerTest, PresentingThatStopsWaitingLaterStartsTheLimiter) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Display, 60, clock.Clock());
    RunFrames(pacer, clock, std::vector<double>(FramePacer::kWarmupFrames + FramePacer::kProbeFrames + 1, 1.0 / 60));
    ASSERT_TRUE(pacer.Decided());
    ASSERT_FALSE(pacer.Limiting());
    // A few fast frames are no reason yet; a run of them is.
    RunFrames(pacer, clock, std::vector<double>(20, 0.002));
    RunFrames(pacer, clock, std::vector<double>(200, 1.0 / 60));
    EXPECT_FALSE(pacer.Limiting()) << "a short run of fast frames among waiting ones";
    RunFrames(pacer, clock, std::vector<double>(400, 0.002));
    EXPECT_TRUE(pacer.Limiting());
    const std::vector<double> ends = RunFrames(pacer, clock, std::vector<double>(10, 0.002));
    for (const double interval : Intervals(ends)) EXPECT_NEAR(interval, 1.0 / 60, kTick);
}

TEST(FramePacerTest, TheBackgroundCapHoldsInEveryModeAndKeepsOutOfTheProbe) {
    for (const FramePacer::Mode mode : {FramePacer::Mode::Uncapped, FramePacer::Mode::Capped, FramePacer::Mode::Display}) {
        FakeClock clock;
        FramePacer pacer(mode, 60, clock.Clock());
        pacer.BackgroundCap(10);
        const std::vector<double> slow = RunFrames(pacer, clock, std::vector<double>(60, 0.002));
        for (const double interval : Intervals(slow)) EXPECT_NEAR(interval, 0.100, kTick);
        if (mode == FramePacer::Mode::Display) {
            EXPECT_FALSE(pacer.Decided()) << "frames held back by the background cap were probed";
        }
        pacer.BackgroundCap(0);
        const std::vector<double> after = RunFrames(pacer, clock, std::vector<double>(60, 0.002));
        const double last = Intervals(after).back();
        EXPECT_NEAR(last, mode == FramePacer::Mode::Uncapped ? 0.002 : 1.0 / 60, kTick);
    }
}

TEST(FramePacerTest, RecentFramesCoverTheLastStretchAndSkipPauses) {
    FakeClock clock;
    FramePacer pacer(FramePacer::Mode::Capped, 50, clock.Clock());
    RunFrames(pacer, clock, std::vector<double>(200, 0.002));  // four seconds at 50 a second
    FrameStats stats = pacer.Recent(3.0);
    EXPECT_NEAR(stats.seconds, 3.0, 1e-9);
    EXPECT_NEAR(stats.perSecond, 50, 0.5);
    EXPECT_NEAR(stats.p50Ms, 20, 0.2);
    EXPECT_NEAR(stats.p99Ms, 20, 0.2);
    // A run shorter than the stretch reports on what it has.
    FakeClock shortClock;
    FramePacer shortRun(FramePacer::Mode::Capped, 50, shortClock.Clock());
    RunFrames(shortRun, shortClock, std::vector<double>(51, 0.002));
    stats = shortRun.Recent(3.0);
    EXPECT_NEAR(stats.seconds, 1.0, 0.001);
    EXPECT_NEAR(stats.perSecond, 50, 1.0);
    // Ten seconds hidden, then a second of frames: the pause is no frame time, and the stretch
    // counts no frames for the time hidden.
    clock.t += 10.0;
    pacer.Resume();
    RunFrames(pacer, clock, std::vector<double>(50, 0.002));
    stats = pacer.Recent(3.0);
    EXPECT_NEAR(stats.perSecond, 50.0 / 3.0, 0.5);
    EXPECT_LT(stats.maxMs, 21) << "the time hidden counted as a frame";
    clock.t += 5.0;
    EXPECT_EQ(pacer.Recent(3.0).frames, 0);
}

}  // namespace
}  // namespace engine
