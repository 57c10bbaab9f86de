#pragma once
// Frame time. The frame loop advances it once per frame; everything else only reads it, and every
// value stays constant within a frame.
//
// Scaled time: DeltaTime() = real delta (capped at kMaxDeltaTime) x TimeScale(). Real time ignores the
// time scale. In fixed-step mode each frame advances both by the same set step, so tests and the
// autoplay bot are deterministic.

namespace engine {

class Time {
public:
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    // ---- Reading (any phase) ----------------------------------------------------------------
    static float DeltaTime();          // scaled seconds since the previous frame
    static float UnscaledDeltaTime();  // real seconds since the previous frame (capped)
    static float TimeSinceStart();     // scaled seconds since start-up
    static float RealTime();           // real seconds since start-up, fixed for the frame
    static int FrameCount();           // frames begun since start-up (the first frame is 1)

    static float TimeScale();
    static void TimeScale(float scale);  // negative values count as 0

    // ---- Driving (the frame loop) -------------------------------------------------------------
    static void BeginFrame(double realDelta);
    static void Reset();
};

}  // namespace engine
