#pragma once
// Scalar helpers with the engine's conventions: clamped interpolation, rounding halves to
// even, and the critically damped smoothing that gives cameras and followers their glide.

#include <limits>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Clamping and interpolation ----------------------------------------------------------

// Clamps to [0, 1]. NaN stays NaN.
constexpr float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// a + (b - a) * t with t clamped to [0, 1]: never leaves the segment between a and b.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// Steps from current toward target by at most maxDelta and never past it.
float MoveTowards(float current, float target, float maxDelta);

// ---- Rounding -----------------------------------------------------------------------------

// Nearest whole number, halves to the even neighbour: 62.5 -> 62, 63.5 -> 64, -2.5 -> -2.
// Does not depend on the floating-point rounding mode. NaN and infinities come back as given.
float RoundToEven(float value);

// ---- Critically damped smoothing ----------------------------------------------------------

// One step of a critically damped spring from current toward target; reaches the target in
// roughly smoothTime seconds and never passes it. `velocity` is the caller's state, read and
// updated (start it at 0; it becomes 0 when the step lands on the target). smoothTime is
// floored at 0.0001 s. maxSpeed caps how fast the value may move (infinite by default).
// A deltaTime of 0 (or less) changes nothing: the value and the velocity stay as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

}  // namespace engine
