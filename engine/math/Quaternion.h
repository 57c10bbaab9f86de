#pragma once
// Rotations as GLM single-precision quaternions, with the engine's conventions.
//
// World: left-handed, Y up (+X right, +Y up, +Z forward). A positive angle turns clockwise
// when looking from the positive end of the axis toward the origin: +90 degrees about Y turns
// forward (+Z) into right (+X); +90 degrees about X turns forward into down (-Y). The numbers
// are those of glm::angleAxis, so GLM's operators apply unchanged: `a * b` applies b first,
// `q * v` rotates v. Beware the GLM constructor order glm::quat(w, x, y, z); the components are
// still stored and named x, y, z, w. All angles in this header are in degrees.
//
// Sections: construction, Euler angles, interpolation, comparison, smoothing.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// ---- Construction ---------------------------------------------------------------------------

// The rotation that does nothing: (x, y, z, w) = (0, 0, 0, 1).
inline glm::quat IdentityRotation() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation by `degrees` about `axis` (normalised here; a zero axis gives the identity).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

// Rotation whose forward (+Z) is `forward` and whose up leans toward `up`. The matrix columns
// are r = normalize(cross(up, f)), u = cross(f, r), f = normalize(forward). A zero forward gives
// the identity; an up parallel to forward (or zero) gives FromToRotation(+Z, forward).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// Shortest rotation turning direction `from` into direction `to`. Opposite directions turn
// 180 degrees about the axis perpendicular to `from` that is nearest to +Y (so +Z into -Z is a
// turn about Y); a zero vector gives the identity.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// v rotated by q (q need not be normalised exactly; GLM's q * v).
inline glm::vec3 RotateVector(const glm::quat& q, const glm::vec3& v) { return q * v; }

// ---- Euler angles ---------------------------------------------------------------------------

// Rotates about Z first, then X, then Y, about fixed axes: qY * qX * qZ.
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);

// Reads Euler angles back, each in [0, 360): X = asin(-m12), Y = atan2(m02, m22),
// Z = atan2(m10, m11) from the rotation matrix m (row, column). At gimbal lock (X within about
// 0.08 degrees of +-90) Z is 0 and Y carries the whole turn. (-30, 0, 0) reads (330, 0, 0);
// (100, 0, 0) reads (80, 180, 180), the same rotation. Euler(EulerAngles(q)) is q's rotation.
glm::vec3 EulerAngles(const glm::quat& q);

// ---- Interpolation --------------------------------------------------------------------------

// Normalised linear interpolation, t clamped to [0, 1], along the short arc (b is negated
// when it lies on the far side of a).
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);
// The engine's quaternion lerp: the same as Nlerp.
inline glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return Nlerp(a, b, t); }

// Spherical interpolation at constant angular speed, t clamped to [0, 1], short arc.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// ---- Comparison -----------------------------------------------------------------------------

// Four-component dot product.
inline float Dot(const glm::quat& a, const glm::quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Angle in degrees (0..180) of the turn that takes rotation a to rotation b.
float AngleBetween(const glm::quat& a, const glm::quat& b);

// True when a and b are the same orientation within 1e-6 on the dot product: |dot| > 1 - 1e-6.
// q and -q are the same orientation. (glm's operator== compares the four numbers exactly.)
bool SameRotation(const glm::quat& a, const glm::quat& b);

// ---- Smoothing ------------------------------------------------------------------------------

// One frame of rotation smoothing from `current` toward `target`:
//  1. if Dot(current, target) <= 0, target is negated (same orientation, short way);
//  2. each component x, y, z, w is smoothed with SmoothDamp(float), using the matching
//     component of `deriv` as its velocity, smooth time `smoothTime`, step `deltaTime`;
//  3. the four results are normalised as one four-component vector, giving r;
//  4. `deriv` is overwritten with (r - current) / deltaTime, the step actually taken;
//  5. r is returned.
// A deltaTime of 0 (or less) returns current and leaves deriv alone. If the smoothed
// components cannot be normalised (all zero, as with a zero target) the rotation stays at
// current and deriv becomes zero, so no zero-length quaternion ever comes out.
glm::quat SmoothDampRotation(const glm::quat& current, const glm::quat& target, glm::quat& deriv,
                             float smoothTime, float deltaTime);

}  // namespace engine
