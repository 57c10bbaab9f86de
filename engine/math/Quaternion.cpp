/*
 * Builds, converts, blends and compares rotations, taking and returning single-precision
 * quaternions while most of the trigonometry runs in double. Euler and EulerAngles share one fixed
 * axis order and have to change together. Because q and -q are the same rotation, the blends flip
 * one end when the dot product is negative and the comparisons use its absolute value. A zero axis
 * or direction gives the identity rather than a division by zero.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Beyond this |sin X| the X axis is treated as pointing straight up or down (gimbal lock):
// Y and Z then turn about the same world axis and only their combination is defined.
constexpr double kGimbalLockSin = 1.0 - 1e-6;

// Rotation matrix of a unit quaternion, m[row][column], computed in double precision.
struct Matrix3d {
    double m[3][3];
};

Matrix3d ToMatrix(const glm::quat& qIn) {
    double x = qIn.x, y = qIn.y, z = qIn.z, w = qIn.w;
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    } else {
        // The zero quaternion has no direction to normalize and is read as the identity, so
        // EulerAngles gives zero angles for it.
        w = 1.0;
    }
    Matrix3d r{};
    r.m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    r.m[0][1] = 2.0 * (x * y - w * z);
    r.m[0][2] = 2.0 * (x * z + w * y);
    r.m[1][0] = 2.0 * (x * y + w * z);
    r.m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    r.m[1][2] = 2.0 * (y * z - w * x);
    r.m[2][0] = 2.0 * (x * z - w * y);
    r.m[2][1] = 2.0 * (y * z + w * x);
    r.m[2][2] = 1.0 - 2.0 * (x * x + y * y);
    return r;
}

// Quaternion of a rotation matrix given by its three columns (an orthonormal, right-handed
// basis in the math sense: cross(c0, c1) = c2). Uses the largest diagonal term for stability.
glm::quat FromColumns(const glm::dvec3& c0, const glm::dvec3& c1, const glm::dvec3& c2) {
    const double m00 = c0.x, m10 = c0.y, m20 = c0.z;
    const double m01 = c1.x, m11 = c1.y, m21 = c1.z;
    const double m02 = c2.x, m12 = c2.y, m22 = c2.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    // In each branch s is four times the size of the component set from 0.25 * s, so picking a
    // large one keeps the divisions away from zero. A half turn about y has diagonal (-1, 1, -1)
    // and trace -1: the m11 branch gets s = 4 and y = 1, where the trace branch would have divided
    // by 0.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    return glm::quat(static_cast<float>(w / n), static_cast<float>(x / n), static_cast<float>(y / n),
                     static_cast<float>(z / n));
}

// Degrees brought into [0, 360); a value that rounds to 360 in single precision becomes 0.
float WrapDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    // std::fmod keeps the sign of its input: -30 stays -30 here and becomes 330.
    if (a < 0.0) a += 360.0;
    const float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}

// The axis must already be unit length, as the result is not normalized. A turn of 90 degrees
// about y gives w = y = 0.7071, and w comes first in the constructor.
glm::dquat AxisRotationD(double degrees, const glm::dvec3& unitAxis) {
    const double half = degrees * kDegToRadD * 0.5;
    const double s = std::sin(half);
    return glm::dquat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

}  // namespace

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    const glm::dvec3 a(axis);
    const double length = glm::length(a);
    // An exact zero test is enough: in double, the squares of even the smallest float do not
    // underflow, so any other finite axis can be divided by its length.
    if (length == 0.0) return IdentityRotation();
    return glm::quat(AxisRotationD(degrees, a / length));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::dvec3 f(Normalize(from));
    const glm::dvec3 t(Normalize(to));
    if (f == glm::dvec3(0.0) || t == glm::dvec3(0.0)) return IdentityRotation();
    const double d = glm::dot(f, t);
    if (d < -1.0 + 1e-12) {
        // Opposite: half a turn about the axis perpendicular to `from` nearest to +Y.
        glm::dvec3 axis = glm::dvec3(0.0, 1.0, 0.0) - f * f.y;
        // A `from` along Y leaves nothing after the projection above, so the axis is taken from +X
        // instead.
        if (glm::length(axis) < 1e-6) axis = glm::dvec3(1.0, 0.0, 0.0) - f * f.x;
        axis = glm::normalize(axis);
        return glm::quat(glm::dquat(0.0, axis.x, axis.y, axis.z));
    }
    const glm::dvec3 c = glm::cross(f, t);
    // With h as half the angle, 1 + d is 2 cos² h and the length of c is 2 sin h cos h, so
    // normalizing leaves (cos h, axis * sin h) without any trigonometry. From +X to +Y, (1, 0, 0,
    // 1) becomes w = z = 0.7071, a quarter turn about z.
    const glm::dquat q = glm::normalize(glm::dquat(1.0 + d, c.x, c.y, c.z));
    return glm::quat(q);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = Normalize(forward);
    if (f == glm::vec3(0.0f)) return IdentityRotation();
    const glm::dvec3 fd(f);
    // up × forward, in this order, points to local +X: (0, 1, 0) × (0, 0, 1) = (1, 0, 0). Swapping
    // the operands would mirror the basis.
    const glm::dvec3 side = glm::cross(glm::dvec3(up), fd);
    const double sideLength = glm::length(side);
    // The side vector vanishes when `up` is zero or parallel to `forward`. Roll is then undefined,
    // and the shortest turn from +Z is used.
    if (sideLength <= kNormalizeMinLength) return FromToRotation(glm::vec3(0.0f, 0.0f, 1.0f), f);
    const glm::dvec3 r = side / sideLength;
    const glm::dvec3 u = glm::cross(fd, r);
    return FromColumns(r, u, fd);
}

glm::quat Euler(float x, float y, float z) {
    const glm::dquat qx = AxisRotationD(x, glm::dvec3(1.0, 0.0, 0.0));
    const glm::dquat qy = AxisRotationD(y, glm::dvec3(0.0, 1.0, 0.0));
    const glm::dquat qz = AxisRotationD(z, glm::dvec3(0.0, 0.0, 1.0));
    // The rightmost factor acts first: z, then x, then y, all about the fixed parent axes.
    return glm::quat(qy * qx * qz);
}

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::vec3 EulerAngles(const glm::quat& q) {
    const Matrix3d r = ToMatrix(q);
    // For that product, row 1 column 2 is -sin x. Rounding can push it just past 1, where asin
    // would give NaN, hence the clamp.
    const double sinX = std::clamp(-r.m[1][2], -1.0, 1.0);
    // asin covers only -90 to 90 degrees, so angles may differ from those given to Euler for the
    // same rotation: (100, 0, 0) comes back as about (80, 180, 180).
    const double x = std::asin(sinX);
    double y, z;
    if (std::fabs(sinX) > kGimbalLockSin) {
        // Looking straight up or down, all of the shared turn is given to y: Euler(90, 50, 20)
        // comes back as about (90, 30, 0).
        z = 0.0;
        y = std::atan2(-r.m[2][0], r.m[0][0]);
    } else {
        // Both arguments of each atan2 carry the factor cos x, which is positive in this branch
        // and so cancels out.
        y = std::atan2(r.m[0][2], r.m[2][2]);
        z = std::atan2(r.m[1][0], r.m[1][1]);
    }
    return glm::vec3(WrapDegrees(x * kRadToDegD), WrapDegrees(y * kRadToDegD),
                     WrapDegrees(z * kRadToDegD));
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    // Takes the shorter way round. At t = 1 the result can therefore be -b, the same rotation with
    // different components.
    const glm::quat end = Dot(a, b) < 0.0f ? -b : b;
    const glm::vec4 mixed(a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t,
                          a.z + (end.z - a.z) * t, a.w + (end.w - a.w) * t);
    const float length = std::sqrt(glm::dot(mixed, mixed));
    // For unit inputs the sign flip keeps the mixed length at about 0.707 or more, so this catches
    // zero quaternions.
    if (length == 0.0f) return IdentityRotation();
    return glm::quat(mixed.w / length, mixed.x / length, mixed.y / length, mixed.z / length);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    const glm::dquat qa(a);
    glm::dquat qb(b);
    double cosTheta = glm::dot(qa, qb);
    if (cosTheta < 0.0) {
        qb = -qb;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: the linear form is exact enough and avoids dividing by ~0.
    if (cosTheta > 1.0 - 1e-9) return Nlerp(a, b, t);
    const double theta = std::acos(std::min(cosTheta, 1.0));
    const double sinTheta = std::sin(theta);
    // The weights give constant angular speed. The angle between the quaternions is half the turn:
    // for a 90 degree turn theta is 45, and t = 0.5 gives both weights 0.3827 / 0.7071 = 0.541.
    const double wa = std::sin((1.0 - t) * theta) / sinTheta;
    const double wb = std::sin(t * theta) / sinTheta;
    return glm::quat(glm::normalize(qa * wa + qb * wb));
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const glm::dquat qa = glm::normalize(glm::dquat(a));
    const glm::dquat qb = glm::normalize(glm::dquat(b));
    // The absolute value limits the answer to 0..180 degrees; the cap keeps rounding above 1 from
    // making acos return NaN.
    const double d = std::min(std::fabs(glm::dot(qa, qb)), 1.0);
    return static_cast<float>(2.0 * std::acos(d) * kRadToDegD);
}

bool SameRotation(const glm::quat& a, const glm::quat& b) {
    // Expects unit quaternions, as nothing is normalized here. The tolerance accepts turns up to
    // roughly 0.16 degrees apart.
    return std::fabs(Dot(a, b)) > 1.0f - 1e-6f;
}

// Smooths the four components as separate scalars, then pulls the result back to unit length.
// `deriv` carries the rate from call to call, so the caller keeps one per smoothed rotation.
glm::quat SmoothDampRotation(const glm::quat& current, const glm::quat& target, glm::quat& deriv,
                             float smoothTime, float deltaTime) {
    // Written as a negation so that a NaN step also returns here, leaving `deriv` untouched.
    if (!(deltaTime > 0.0f)) return current;
    const glm::quat goal = Dot(current, target) > 0.0f ? target : -target;

    glm::vec4 smoothed;
    smoothed.x = SmoothDamp(current.x, goal.x, deriv.x, smoothTime, deltaTime);
    smoothed.y = SmoothDamp(current.y, goal.y, deriv.y, smoothTime, deltaTime);
    smoothed.z = SmoothDamp(current.z, goal.z, deriv.z, smoothTime, deltaTime);
    smoothed.w = SmoothDamp(current.w, goal.w, deriv.w, smoothTime, deltaTime);

    const float length = std::sqrt(glm::dot(smoothed, smoothed));
    if (!(length > 0.0f) || !std::isfinite(length)) {
        // Clearing the rate keeps a non-finite value from feeding into the next call.
        deriv = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
        return current;
    }
    const glm::vec4 r = smoothed / length;
    // The rate is taken from the step really made after normalizing, replacing what the smoothing
    // calls left: x going from 0 to 0.01 in 0.02 s gives 0.5 per second.
    deriv.x = (r.x - current.x) / deltaTime;
    deriv.y = (r.y - current.y) / deltaTime;
    deriv.z = (r.z - current.z) / deltaTime;
    deriv.w = (r.w - current.w) / deltaTime;
    return glm::quat(r.w, r.x, r.y, r.z);
}

}  // namespace engine
