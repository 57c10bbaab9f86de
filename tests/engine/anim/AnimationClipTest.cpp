#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationClip.h"

namespace engine::test {
namespace {

// Keys on one channel, x only: rest, a peak, a dip, rest again.
AnimationClip SwingClip() {
    AnimationClip clip("Swing", 2.0f);
    clip.AddRotationKey("upperArmR", 0.0f, {0, 0, 0});
    clip.AddRotationKey("upperArmR", 0.5f, {90, 10, 0});  // added out of order on purpose
    clip.AddRotationKey("upperArmR", 0.25f, {40, 0, 0});
    clip.AddRotationKey("upperArmR", 0.75f, {-30, 0, 0});
    return clip;
}

TEST(AnimationClipTest, PassesThroughEveryKeyInAnyLoop) {
    const AnimationClip clip = SwingClip();
    struct Case {
        double time;
        glm::vec3 expected;
    } cases[] = {
        {0.0, {0, 0, 0}}, {0.25, {40, 0, 0}}, {0.5, {90, 10, 0}}, {0.75, {-30, 0, 0}},
        {3.5, {90, 10, 0}},  // completed loops do not matter
        {1.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 value = clip.SampleEuler(0, c.time);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], c.expected[i], 1e-4f) << "time " << c.time;
    }
}

TEST(AnimationClipTest, LoopsWithoutAJumpOrAKink) {
    const AnimationClip clip = SwingClip();
    const double eps = 1e-4;
    const glm::vec3 before = clip.SampleEuler(0, 1.0 - eps);
    const glm::vec3 at = clip.SampleEuler(0, 0.0);
    const glm::vec3 after = clip.SampleEuler(0, eps);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(before[i], at[i], 0.05f) << "no jump across the loop seam";
        // Equal slopes on both sides of the seam.
        EXPECT_NEAR((at[i] - before[i]) / eps, (after[i] - at[i]) / eps, 1.0) << "component " << i;
    }
}

TEST(AnimationClipTest, HoldsTurningPointsAndNeverOvershootsAKey) {
    const AnimationClip clip = SwingClip();
    // The peak at 0.5 is a turning point: flat there.
    const float left = clip.SampleEuler(0, 0.5 - 1e-3).x, right = clip.SampleEuler(0, 0.5 + 1e-3).x;
    EXPECT_LE(left, 90.0f);
    EXPECT_LE(right, 90.0f);
    EXPECT_NEAR(left, 90.0f, 0.01f);
    EXPECT_NEAR(right, 90.0f, 0.01f);
    // Between two keys the curve stays between their values.
    for (int step = 0; step <= 1000; ++step) {
        const double t = step / 1000.0;
        const float x = clip.SampleEuler(0, t).x;
        EXPECT_GE(x, -30.0f - 1e-3f) << t;
        EXPECT_LE(x, 90.0f + 1e-3f) << t;
        if (t >= 0.25 && t <= 0.5) {
            EXPECT_GE(x, 40.0f - 1e-3f) << "rising segment dips below its start at " << t;
        }
    }
}

TEST(AnimationClipTest, FewKeysAndTheRootChannel) {
    AnimationClip clip("Hop", 1.0f);
    clip.AddRotationKey("head", 0.3f, {0, 45, 0});
    EXPECT_EQ(clip.SampleEuler(0, 0.9).y, 45.0f) << "one key holds for the whole loop";
    EXPECT_FALSE(clip.HasRootOffset());
    EXPECT_EQ(clip.SampleRootOffset(0.5), glm::vec3(0.0f));

    clip.AddRootOffsetKey(0.0f, {0, 0, 0});
    clip.AddRootOffsetKey(0.5f, {0, 0.3f, 0});
    EXPECT_NEAR(clip.SampleRootOffset(0.5).y, 0.3f, 1e-6f);
    EXPECT_NEAR(clip.SampleRootOffset(0.25).y, 0.15f, 1e-6f) << "two keys: a symmetric ease between them";
    EXPECT_EQ(clip.FindChannel("head"), 0);
    EXPECT_EQ(clip.FindChannel("footL"), -1);
}

TEST(AnimationClipTest, RefusesBadKeysAndLengths) {
    AnimationClip clip("Wave", 1.0f);
    clip.AddRotationKey("handL", 0.5f, {});
    EXPECT_THROW(clip.AddRotationKey("handL", 0.5f, {}), std::invalid_argument) << "two keys at one time";
    EXPECT_THROW(clip.AddRotationKey("handL", 1.0f, {}), std::invalid_argument) << "1 is the next loop's 0";
    EXPECT_THROW(clip.AddRotationKey("handL", -0.1f, {}), std::invalid_argument);
    EXPECT_THROW(clip.AddRotationKey("handL", std::nanf(""), {}), std::invalid_argument);
    EXPECT_THROW(clip.AddRotationKey("", 0.2f, {}), std::invalid_argument);
    EXPECT_THROW(AnimationClip("Zero", 0.0f), std::invalid_argument);
    EXPECT_THROW(AnimationClip("", 1.0f), std::invalid_argument);
}

}  // namespace
}  // namespace engine::test
