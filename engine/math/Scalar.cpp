#include "engine/math/Scalar.h"

#include <algorithm>
#include <cmath>

#include "engine/math/SmoothDampStep.h"

namespace engine {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

float RoundToEven(float value) {
    if (!std::isfinite(value)) return value;
    // value - floor(value) is exact in binary floating point, so the half test is exact too.
    const float down = std::floor(value);
    const float fraction = value - down;
    if (fraction < 0.5f) return down;
    if (fraction > 0.5f) return down + 1.0f;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    const detail::SmoothDampCoefficients c = detail::SmoothDampCoefficientsFor(smoothTime, deltaTime);

    float change = current - target;
    float goal = target;
    // Only a real cap moves the goal; without one the step is taken toward the target itself,
    // not toward current - (current - target), which can differ in the last bit.
    const float maxChange = maxSpeed * c.smoothTime;
    if (change > maxChange || change < -maxChange) {
        change = std::clamp(change, -maxChange, maxChange);
        goal = current - change;
    }

    const float temp = (velocity + c.omega * change) * deltaTime;
    float newVelocity = (velocity - c.omega * temp) * c.decay;
    float result = goal + (change + temp) * c.decay;

    // Never pass the target: if the step crossed it (or sits on it), land exactly on it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        newVelocity = 0.0f;
    }
    velocity = newVelocity;
    return result;
}

}  // namespace engine
