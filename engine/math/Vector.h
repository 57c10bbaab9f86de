#pragma once
// Vector helpers with the engine's conventions: tolerant equality, normalising that gives zero
// for tiny vectors, clamped interpolation and critically damped smoothing.
// Vectors are GLM single-precision types.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Scalar.h"

namespace engine {

// Squared-distance tolerance of vector equality.
inline constexpr float kVectorEqualitySqrTolerance = 1e-10f;
// Vectors this short or shorter normalise to zero.
inline constexpr float kNormalizeMinLength = 1e-5f;

// ---- Equality -----------------------------------------------------------------------------

// True when the squared distance between a and b is below 1e-10.
bool Equal(const glm::vec2& a, const glm::vec2& b);
bool Equal(const glm::vec3& a, const glm::vec3& b);
bool Equal(const glm::vec4& a, const glm::vec4& b);

// ---- Length -------------------------------------------------------------------------------

// v scaled to length 1; a vector of length <= 1e-5 gives the zero vector.
glm::vec2 Normalize(const glm::vec2& v);
glm::vec3 Normalize(const glm::vec3& v);
glm::vec4 Normalize(const glm::vec4& v);

// ---- Interpolation and stepping -----------------------------------------------------------

// a + (b - a) * t with t clamped to [0, 1].
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);

// Moves from current toward target by at most maxDistance and never past it.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);

// The critically damped step of SmoothDamp(float) applied to the vector as a whole: the
// overshoot test uses the direction of travel, maxSpeed caps the length of the move.
// `velocity` is read and updated; it becomes zero when the step lands on the target.
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = kInfinity);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = kInfinity);

}  // namespace engine
