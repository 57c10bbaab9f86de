#pragma once
// Shared coefficients of the critically damped smoothing step (scalar and vector forms).
// Internal to engine/math.

#include <algorithm>

namespace engine::detail {

struct SmoothDampCoefficients {
    float smoothTime;  // floored smooth time
    float omega;       // 2 / smoothTime
    float decay;       // approximation of exp(-omega * dt)
};

inline SmoothDampCoefficients SmoothDampCoefficientsFor(float smoothTime, float deltaTime) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return {t, omega, decay};
}

}  // namespace engine::detail
