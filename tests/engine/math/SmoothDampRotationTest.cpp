#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"

namespace engine {
namespace {

using test::SameOrientation;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSmoothTime = 0.3f;

float Length(const glm::quat& q) { return std::sqrt(Dot(q, q)); }

// The rotation state of a freshly made smoothing: derivative (0, 0, 0, 1), not zero.
glm::quat StartingDerivative() { return IdentityRotation(); }

TEST(SmoothDampRotation, GlidesToTheTargetAlongTheShortWay) {
    const glm::quat start = Euler(0, 10, 0);
    const glm::quat target = Euler(0, 300, 0);  // 70 degrees the short way, 290 the long way
    glm::quat q = start;
    glm::quat deriv(0, 0, 0, 0);
    float previousAngle = AngleBetween(q, target);
    for (int frame = 1; frame <= 180; ++frame) {
        q = SmoothDampRotation(q, target, deriv, kSmoothTime, kDt);
        ASSERT_NEAR(Length(q), 1.0f, 1e-5f) << frame;
        const float angle = AngleBetween(q, target);
        ASSERT_LE(angle, previousAngle + 1e-3f) << frame;
        // The short way from 10 down to -60 never goes through positive yaw above 10.
        ASSERT_LE(RotateVector(q, glm::vec3(0, 0, 1)).x, std::sin(10.0f * kDegToRad) + 1e-4f) << frame;
        previousAngle = angle;
    }
    EXPECT_TRUE(SameOrientation(q, target, 0.01f));
}

TEST(SmoothDampRotation, NegatedTargetOfTheSameOrientationGivesNoTurn) {
    const glm::quat current = Euler(20, 70, 0);
    glm::quat q = current;
    glm::quat deriv(0, 0, 0, 0);
    for (int frame = 0; frame < 60; ++frame) {
        q = SmoothDampRotation(q, -current, deriv, kSmoothTime, kDt);
        ASSERT_TRUE(SameOrientation(q, current, 1e-3f)) << frame;
    }
    // A zero dot product counts as the far side: the target's negation is approached.
    const glm::quat halfTurn(0.0f, 1.0f, 0.0f, 0.0f);  // w, x, y, z: 180 degrees about X
    glm::quat d0(0, 0, 0, 0);
    EXPECT_LT(SmoothDampRotation(halfTurn, IdentityRotation(), d0, kSmoothTime, kDt).w, 0.0f);
    glm::quat d1(0, 0, 0, 0);
    const glm::quat nearlyHalfTurn = glm::normalize(glm::quat(0.001f, 1.0f, 0.0f, 0.0f));
    EXPECT_GT(SmoothDampRotation(nearlyHalfTurn, IdentityRotation(), d1, kSmoothTime, kDt).w, 0.0f);
}

TEST(SmoothDampRotation, DerivativeBecomesTheStepTakenNotTheSmoothingVelocity) {
    const glm::quat current = IdentityRotation();
    const glm::quat target = Euler(0, 90, 0);
    glm::quat deriv(0, 0, 0, 0);
    const glm::quat r = SmoothDampRotation(current, target, deriv, kSmoothTime, kDt);
    EXPECT_FLOAT_EQ(deriv.x, (r.x - current.x) / kDt);
    EXPECT_FLOAT_EQ(deriv.y, (r.y - current.y) / kDt);
    EXPECT_FLOAT_EQ(deriv.z, (r.z - current.z) / kDt);
    EXPECT_FLOAT_EQ(deriv.w, (r.w - current.w) / kDt);
    // The velocity the scalar smoothing of y produced is something else.
    float vy = 0;
    SmoothDamp(current.y, target.y, vy, kSmoothTime, kDt);
    EXPECT_GT(std::fabs(deriv.y - vy), 1e-3f);
}

TEST(SmoothDampRotation, StartingDerivativeLeavesTheIdentityAlone) {
    glm::quat q = IdentityRotation();
    glm::quat deriv = StartingDerivative();
    for (int frame = 0; frame < 60; ++frame) {
        q = SmoothDampRotation(q, IdentityRotation(), deriv, kSmoothTime, kDt);
        ASSERT_TRUE(SameOrientation(q, IdentityRotation(), 1e-4f)) << frame;
    }
}

TEST(SmoothDampRotation, StartingDerivativeMakesAQuarterTurnWobbleAndSettle) {
    const glm::quat rest = Euler(0, 90, 0);
    glm::quat q = rest;
    glm::quat deriv = StartingDerivative();
    float largest = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        q = SmoothDampRotation(q, rest, deriv, kSmoothTime, kDt);
        largest = std::max(largest, AngleBetween(q, rest));
        if (frame == 1) {
            EXPECT_GT(AngleBetween(q, rest), 0.5f);  // it moves at once
        }
        if (frame >= 60) {
            ASSERT_LT(AngleBetween(q, rest), 0.05f) << frame;  // back within a second
        }
    }
    EXPECT_GT(largest, 6.0f);
    EXPECT_LT(largest, 8.5f);
}

TEST(SmoothDampRotation, ZeroSmoothTimeArrivesAlmostAtOnce) {
    glm::quat deriv(0, 0, 0, 0);
    const glm::quat target = Euler(30, 60, 90);
    const glm::quat q = SmoothDampRotation(IdentityRotation(), target, deriv, 0.0f, kDt);
    EXPECT_TRUE(SameOrientation(q, target, 0.05f));
}

TEST(SmoothDampRotation, ZeroDeltaTimeChangesNothing) {
    const glm::quat current = Euler(0, 45, 0);
    glm::quat deriv(0.1f, 0.2f, 0.3f, 0.4f);
    const glm::quat derivBefore = deriv;
    EXPECT_EQ(SmoothDampRotation(current, Euler(0, 90, 0), deriv, kSmoothTime, 0.0f), current);
    EXPECT_EQ(deriv, derivBefore);
}

TEST(SmoothDampRotation, ZeroTargetNeverYieldsAnInvalidRotation) {
    // An unset target rotation is all zeros. The smoothing must still give a unit rotation.
    glm::quat q = Euler(10, 20, 30);
    glm::quat deriv = StartingDerivative();
    for (int frame = 0; frame < 120; ++frame) {
        q = SmoothDampRotation(q, glm::quat(0, 0, 0, 0), deriv, kSmoothTime, kDt);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        ASSERT_NEAR(Length(q), 1.0f, 1e-5f) << frame;
    }
    // A derivative racing toward zero lands every component exactly on the zero target,
    // leaving nothing to normalise: the rotation stays where it was.
    const glm::quat current = Euler(0, 30, 0);
    glm::quat d(-1000.0f, 0.0f, -1000.0f, 0.0f);  // w, x, y, z
    const glm::quat r = SmoothDampRotation(current, glm::quat(0, 0, 0, 0), d, kSmoothTime, kDt);
    EXPECT_EQ(r, current);
    EXPECT_EQ(d, glm::quat(0, 0, 0, 0));
}

}  // namespace
}  // namespace engine
