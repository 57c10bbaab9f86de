#include "engine/platform/Time.h"

#include <algorithm>

namespace engine {
namespace {
struct TimeState {
    double realTime = 0.0;
    double scaledTime = 0.0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    int frameCount = 0;
};
TimeState& State() {
    static TimeState state;
    return state;
}
}  // namespace

float Time::DeltaTime() { return State().delta; }
float Time::UnscaledDeltaTime() { return State().unscaledDelta; }
float Time::TimeSinceStart() { return static_cast<float>(State().scaledTime); }
float Time::RealTime() { return static_cast<float>(State().realTime); }
int Time::FrameCount() { return State().frameCount; }
float Time::TimeScale() { return State().scale; }
void Time::TimeScale(float scale) { State().scale = std::max(0.0f, scale); }

void Time::BeginFrame(double realDelta) {
    TimeState& s = State();
    const double delta = std::clamp(realDelta, 0.0, kMaxDeltaTime);
    s.unscaledDelta = static_cast<float>(delta);
    s.delta = static_cast<float>(delta * s.scale);
    s.realTime += delta;
    s.scaledTime += static_cast<double>(s.delta);
    ++s.frameCount;
}

void Time::Reset() { State() = TimeState{}; }

}  // namespace engine
