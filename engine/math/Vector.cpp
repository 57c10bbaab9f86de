#include "engine/math/Vector.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/SmoothDampStep.h"

namespace engine {
namespace {

template <typename V>
bool EqualImpl(const V& a, const V& b) {
    const V d = a - b;
    return glm::dot(d, d) < kVectorEqualitySqrTolerance;
}

template <typename V>
V NormalizeImpl(const V& v) {
    const float length = std::sqrt(glm::dot(v, v));
    return length > kNormalizeMinLength ? v / length : V(0.0f);
}

template <typename V>
V SmoothDampImpl(const V& current, const V& target, V& velocity, float smoothTime,
                 float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    const detail::SmoothDampCoefficients c = detail::SmoothDampCoefficientsFor(smoothTime, deltaTime);

    V change = current - target;
    V goal = target;
    const float maxChange = maxSpeed * c.smoothTime;
    const float changeSqr = glm::dot(change, change);
    if (changeSqr > maxChange * maxChange) {
        change = change / std::sqrt(changeSqr) * maxChange;
        goal = current - change;
    }

    const V temp = (velocity + c.omega * change) * deltaTime;
    V newVelocity = (velocity - c.omega * temp) * c.decay;
    V result = goal + (change + temp) * c.decay;

    // Never pass the target: a step that went beyond it lands exactly on it.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        newVelocity = V(0.0f);
    }
    velocity = newVelocity;
    return result;
}

}  // namespace

bool Equal(const glm::vec2& a, const glm::vec2& b) { return EqualImpl(a, b); }
bool Equal(const glm::vec3& a, const glm::vec3& b) { return EqualImpl(a, b); }
bool Equal(const glm::vec4& a, const glm::vec4& b) { return EqualImpl(a, b); }

glm::vec2 Normalize(const glm::vec2& v) { return NormalizeImpl(v); }
glm::vec3 Normalize(const glm::vec3& v) { return NormalizeImpl(v); }
glm::vec4 Normalize(const glm::vec4& v) { return NormalizeImpl(v); }

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 toTarget = target - current;
    const float distance = glm::length(toTarget);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistance;
}

glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    return SmoothDampImpl(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    return SmoothDampImpl(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
