/*
 * Checks the single-number helpers, from interpolation and rounding to SmoothDamp, which carries
 * its velocity from call to call through a reference argument. Table cases cover the simple
 * functions, and exact equality is used where rounding or snapping must give one precise value.
 * The SmoothDamp tests either take one step with a known result or run many frames, feeding each
 * value and velocity into the next call.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/math/Scalar.h"

namespace engine {
namespace {

TEST(Scalar, LerpAndClamp01KeepTInsideTheSegment) {
    // A t outside 0 to 1 is clamped, so -1 returns a and 2 returns b instead of extrapolating.
    const struct {
        float a, b, t, expected;
    } cases[] = {
        {0, 10, 0.25f, 2.5f}, {0, 10, -1, 0},  {0, 10, 2, 10},
        {10, 0, 0.25f, 7.5f}, {-4, 4, 0.5f, 0}, {3, 3, 0.7f, 3},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    }
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Clamp01(7.0f), 1.0f);
}

TEST(Scalar, MoveTowardsStopsAtTheTarget) {
    // The step size is positive whichever way the target lies: from -1 toward -2 by 0.25 gives
    // -1.25. A step of 20 over a gap of 10 stops at the target.
    const struct {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {-1, -2, 0.25f, -1.25f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
}

TEST(Scalar, RoundToEvenSendsHalvesToTheEvenNeighbour) {
    const struct {
        float value, expected;
    } cases[] = {
        {62.5f, 62},   {63.5f, 64},  {-2.5f, -2},        {-3.5f, -4},
        {0.5f, 0},     {1.5f, 2},    {2.5f, 2},          {-0.5f, 0},
        {2.4999998f, 2}, {2.5000002f, 3}, {-1.4f, -1},   {-1.6f, -2},
        // Adding 0.5 and flooring gets these two wrong in single precision.
        {0.49999997f, 0}, {8388609.0f, 8388609.0f},
        {1e9f, 1e9f}, {0, 0},
    };
    // In float, 0.49999997 + 0.5 rounds to 1 and 8388609 + 0.5 rounds to 8388610, which is why
    // flooring after the addition would fail. EXPECT_EQ treats -0 and 0 as equal, so the sign of a
    // zero result is left open.
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToEven(c.value), c.expected) << c.value;
    }
    // NaN is not equal to itself, so it needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(RoundToEven(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(RoundToEven(kInfinity), kInfinity);
    EXPECT_EQ(RoundToEven(-kInfinity), -kInfinity);
}

// ---- SmoothDamp -------------------------------------------------------------------------------

TEST(SmoothDampScalar, OneStepMatchesTheWorkedExample) {
    // T = 1, dt = 0.5: omega = 2, x = 1, k = 1 / 2.715.
    float velocity = 0;
    // With k = 0.36832 the value moves to 0.26335 and the velocity becomes 0.73665.
    const float result = SmoothDamp(0, 1, velocity, 1.0f, 0.5f);
    const float k = 1.0f / 2.715f;
    EXPECT_NEAR(result, 1.0f - 2.0f * k, 1e-6f);
    EXPECT_NEAR(velocity, 2.0f * k, 1e-6f);
}

TEST(SmoothDampScalar, ReachesAFarTargetWithoutPassingIt) {
    for (float target : {100.0f, -100.0f, 0.001f}) {
        float value = 0;
        float velocity = 0;
        float previous = value;
        const float dt = 1.0f / 60.0f;
        float atSmoothTime = 0;
        for (int frame = 1; frame <= 300; ++frame) {
            value = SmoothDamp(value, target, velocity, 0.3f, dt);
            // Absolute values let one pair of checks serve positive and negative targets. Together
            // they demand steady progress: no frame may move back or go beyond the target.
            ASSERT_LE(std::fabs(value), std::fabs(target)) << "frame " << frame;
            ASSERT_GE(std::fabs(value), std::fabs(previous)) << "frame " << frame;
            previous = value;
            // Frame 18 at 60 frames per second is 0.3 seconds, exactly one smooth time.
            if (frame == 18) atSmoothTime = value;
        }
        EXPECT_NEAR(value, target, std::fabs(target) * 1e-5f);
        EXPECT_NEAR(velocity, 0.0f, std::fabs(target) * 1e-5f);
        // A critically damped spring covers about 60 % of the way in one smooth time.
        EXPECT_GT(atSmoothTime / target, 0.5f);
        EXPECT_LT(atSmoothTime / target, 0.7f);
    }
}

TEST(SmoothDampScalar, AStepThatWouldPassTheTargetLandsOnIt) {
    float velocity = 100;
    // At speed 100 a step of 0.1 seconds would go far past 1. The result is the target itself and
    // the velocity is cleared, so the next step does not carry on past it.
    EXPECT_EQ(SmoothDamp(0, 1, velocity, 1.0f, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = -100;
    EXPECT_EQ(SmoothDamp(0, -1, velocity, 1.0f, 0.1f), -1.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDampScalar, ZeroSmoothTimeBehavesAsTheFloor) {
    for (float smoothTime : {0.0f, -1.0f}) {
        float v1 = 0, v2 = 0;
        // Zero and negative smooth times must give bit for bit what 0.0001 gives, for the value
        // and the velocity alike.
        const float a = SmoothDamp(0, 10, v1, smoothTime, 1.0f / 60.0f);
        const float b = SmoothDamp(0, 10, v2, 0.0001f, 1.0f / 60.0f);
        EXPECT_EQ(a, b);
        EXPECT_EQ(v1, v2);
        EXPECT_NEAR(a, 10.0f, 1e-3f);  // there almost at once
    }
}

TEST(SmoothDampScalar, MaxSpeedCapsTheSpeed) {
    float value = 0;
    float velocity = 0;
    const float dt = 1.0f / 60.0f;
    float fastest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const float next = SmoothDamp(value, 100, velocity, 0.3f, dt, 5.0f);
        // Speed is measured from the distance actually covered, not from the velocity argument. In
        // 600 frames the cap allows 10 s * 5 = 50 units, so the target at 100 stays out of reach
        // and the value cannot slow down for it.
        fastest = std::max(fastest, (next - value) / dt);
        value = next;
    }
    EXPECT_LE(fastest, 5.0f * 1.001f);
    EXPECT_GT(fastest, 5.0f * 0.95f);
    // Cruising at the cap, behind the ideal 50 units only by the start-up lag of ~2 units.
    EXPECT_GT(value, 600 * dt * 5.0f - 2.5f);
}

TEST(SmoothDampScalar, ZeroDeltaTimeChangesNothing) {
    float velocity = 3;
    // A paused frame must keep the velocity of 3, so that the motion resumes as it was.
    EXPECT_EQ(SmoothDamp(2, 10, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
}

}  // namespace
}  // namespace engine
