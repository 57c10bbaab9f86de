/*
 * Checks the vector helpers on small cases worked out by hand: approximate equality, normalising,
 * interpolation, stepping towards a point and damped smoothing. The first tests compare single
 * calls with expected values. Most of the smoothing tests run a loop of frames instead, feeding
 * the returned position, and the velocity that SmoothDamp updates through its argument, back into
 * the next call.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

using test::Near;

TEST(Vector, EqualityToleratesASquaredDistanceBelow1e10) {
    const glm::vec3 a(1, 2, 3);
    EXPECT_TRUE(Equal(a, a));
    // Near 3 a float steps by about 2.4e-7, so both offsets survive the addition almost unchanged.
    // 9e-6 squared is about 8.1e-11, below 1e-10, while 1.1e-5 squared is about 1.2e-10, above it.
    EXPECT_TRUE(Equal(a, a + glm::vec3(0, 0, 9e-6f)));
    EXPECT_FALSE(Equal(a, a + glm::vec3(0, 0, 1.1e-5f)));
    // The tolerance is on the whole distance, not per component.
    EXPECT_TRUE(Equal(glm::vec3(0), glm::vec3(6e-6f, 0, 0)));
    // Each component adds 3.6e-11: one alone stays below 1e-10, three sum to 1.08e-10 and fail.
    EXPECT_FALSE(Equal(glm::vec3(0), glm::vec3(6e-6f, 6e-6f, 6e-6f)));
    EXPECT_TRUE(Equal(glm::vec2(1, 1), glm::vec2(1, 1 + 5e-6f)));
    EXPECT_FALSE(Equal(glm::vec2(1, 1), glm::vec2(1, 1.0001f)));
    EXPECT_FALSE(Equal(glm::vec4(0, 0, 0, 0), glm::vec4(0, 0, 0, 1e-4f)));
}

TEST(Vector, NormalizeGivesZeroForTinyVectors) {
    const struct {
        glm::vec3 input, expected;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, -0.001f, 0}, {0, -1, 0}},
        {{1.1e-5f, 0, 0}, {1, 0, 0}},
        {{9e-6f, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Normalize(c.input), c.expected, 1e-6f)) << test::ToText(c.input);
    }
    // The length is about 7.1e-6, under the switch to zero that the cases above place between 9e-6
    // and 1.1e-5.
    EXPECT_EQ(Normalize(glm::vec2(5e-6f, 5e-6f)), glm::vec2(0));
    EXPECT_NEAR(glm::length(Normalize(glm::vec4(1, 2, 3, 4))), 1.0f, 1e-6f);
}

TEST(Vector, LerpClampsT) {
    const glm::vec3 a(0, 10, -2);
    const glm::vec3 b(4, 0, 2);
    EXPECT_TRUE(Near(Lerp(a, b, -1.0f), a));
    EXPECT_TRUE(Near(Lerp(a, b, 0.25f), glm::vec3(1, 7.5f, -1)));
    EXPECT_TRUE(Near(Lerp(a, b, 5.0f), b));
    EXPECT_EQ(Lerp(glm::vec2(0), glm::vec2(2), 2.0f), glm::vec2(2));
}

TEST(Vector, MoveTowardsStopsAtTheTarget) {
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), glm::vec3(0, 0, 10), 3), glm::vec3(0, 0, 3)));
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10), glm::vec3(3, 4, 0)));
    // With no distance left there is no direction to normalise, and the result must still be the
    // point, not NaN.
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(1), glm::vec3(1), 1), glm::vec3(1)));
}

TEST(SmoothDampVector, ReachesAFarTargetWithoutPassingIt) {
    const glm::vec3 start(1, 2, 3);
    const glm::vec3 target(41, -28, 103);
    const glm::vec3 direction = glm::normalize(target - start);
    glm::vec3 position = start;
    glm::vec3 velocity(0);
    float travelled = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        position = SmoothDamp(position, target, velocity, 0.3f, 1.0f / 60.0f);
        // The move is projected on the line to the target, so progress is one number that must
        // grow from 0 to at most about 111.8.
        const float along = glm::dot(position - start, direction);
        ASSERT_GE(along, travelled) << "frame " << frame;  // never turns back
        ASSERT_LE(along, glm::length(target - start)) << "frame " << frame;  // never passes
        // Stays on the straight line from start to target.
        ASSERT_LT(glm::length(position - (start + direction * along)), 1e-3f) << "frame " << frame;
        travelled = along;
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));
    EXPECT_TRUE(Near(velocity, glm::vec3(0), 1e-3f));
}

TEST(SmoothDampVector, AStepThatWouldPassTheTargetLandsOnIt) {
    // At 100 units per second a 0.1 step covers far more than the one unit left. The velocity must
    // drop to zero as well, or the next call would start by leaving the target.
    glm::vec3 velocity(0, 0, 100);
    EXPECT_EQ(SmoothDamp(glm::vec3(0), glm::vec3(0, 0, 1), velocity, 1.0f, 0.1f), glm::vec3(0, 0, 1));
    EXPECT_EQ(velocity, glm::vec3(0));
}

TEST(SmoothDampVector, ZeroSmoothTimeBehavesAsTheFloor) {
    glm::vec3 v1(0), v2(0);
    const glm::vec3 target(0, 5, 50);
    const glm::vec3 a = SmoothDamp(glm::vec3(0), target, v1, 0.0f, 1.0f / 60.0f);
    const glm::vec3 b = SmoothDamp(glm::vec3(0), target, v2, 0.0001f, 1.0f / 60.0f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(v1, v2);
    EXPECT_TRUE(Near(a, target, 0.01f));
}

TEST(SmoothDampVector, MaxSpeedCapsTheLengthOfTheMove) {
    // The target is 100 units away and 300 frames at speed 2 cover at most 10, so the cap stays in
    // force for the whole run.
    glm::vec3 position(0);
    glm::vec3 velocity(0);
    const float dt = 1.0f / 60.0f;
    float fastest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const glm::vec3 next = SmoothDamp(position, glm::vec3(60, 0, 80), velocity, 0.3f, dt, 2.0f);
        fastest = std::max(fastest, glm::length(next - position) / dt);
        position = next;
    }
    EXPECT_LE(fastest, 2.0f * 1.001f);
    // The lower bound shows that the cap is really reached; a move that was merely slow would pass
    // the upper one.
    EXPECT_GT(fastest, 2.0f * 0.95f);
}

TEST(SmoothDampVector, ScalarAndVectorAgreeOnOneAxis) {
    float v = 0;
    glm::vec3 velocity(0);
    float x = 0;
    glm::vec3 p(0);
    for (int frame = 0; frame < 20; ++frame) {
        x = SmoothDamp(x, 7.0f, v, 0.2f, 0.02f);
        p = SmoothDamp(p, glm::vec3(7, 0, 0), velocity, 0.2f, 0.02f);
        ASSERT_FLOAT_EQ(p.x, x) << frame;
        ASSERT_FLOAT_EQ(velocity.x, v) << frame;
    }
}

}  // namespace
}  // namespace engine
