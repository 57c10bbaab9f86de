#include <gtest/gtest.h>

#include <cmath>

#include "game/studio/AnimationData.h"
#include "game/studio/Diapasone.h"
#include "game/studio/ShootingModel.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

TEST(DiapasoneTest, BoundsAreIncludedAndTheCentreIsSinglePrecision) {
    const Diapasone defaults;
    EXPECT_EQ(defaults.StartValue(), 10);
    EXPECT_EQ(defaults.EndValue(), 20);
    struct Case {
        float value;
        bool inside;
    } cases[] = {{10.0f, true}, {20.0f, true}, {15.0f, true}, {9.5f, false}, {20.5f, false},
                 {std::nextafter(10.0f, 0.0f), false}, {-15.0f, false}, {NAN, false}};
    for (const Case& c : cases) EXPECT_EQ(defaults.IsInside(c.value), c.inside) << c.value;

    EXPECT_EQ(defaults.CenterValue(), 15.0f);
    EXPECT_EQ(Diapasone(40, 45).CenterValue(), 42.5f);
    EXPECT_EQ(Diapasone(7, 7).CenterValue(), 7.0f);
    // Start above end: the centre still follows the formula, and nothing is inside.
    EXPECT_EQ(Diapasone(60, 40).CenterValue(), 50.0f);
    EXPECT_FALSE(Diapasone(60, 40).IsInside(50.0f));
    // The bounds are compared as single-precision reals.
    const int big = 16777217;  // not representable as a float: it rounds to 16777216
    EXPECT_TRUE(Diapasone(big, big).IsInside(16777216.0f));
}

TEST(AnimationDataTest, IsMatchWalksTheWindowsInPercent) {
    const AnimationData one("Pose", {Diapasone(10, 20)});
    const AnimationData two("Pose", {Diapasone(10, 20), Diapasone(60, 70)});
    const AnimationData none("Pose", {});
    struct Case {
        const AnimationData& pose;
        float percentage;
        bool match;
    } cases[] = {
        {one, 0.15f, true},  {one, 0.2f, true},   {one, 0.1f, true},  {one, 0.25f, false}, {one, 0.0f, false},
        {two, 0.65f, true},  {two, 0.4f, false},  {two, 0.7f, true},  {two, 0.71f, false},
        {none, 0.15f, false}, {none, 0.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.pose.IsMatch(c.percentage), c.match) << c.percentage;
    EXPECT_EQ(two.TransitionTriggerName(), "Pose");
    ASSERT_EQ(two.Diapasones().size(), 2u);
    EXPECT_EQ(two.Diapasones()[1].StartValue(), 60);
}

TEST(AnimationDataTest, MatchCheckJudgesTheLoopFractionOfTheSameAssetOnly) {
    engine::test::TestWorld world;
    auto* model = world.Create("model")->AddComponent<ShootingModel>();
    AnimationData target("ArmsUp", {Diapasone(10, 20)});
    AnimationData twin("ArmsUp", {Diapasone(10, 20)});  // same content, another asset
    const engine::Ref<AnimationData> targetRef(&target), twinRef(&twin);
    const std::int32_t anyState = engine::AnimationController::StateHash("Idle");
    struct Case {
        engine::Ref<AnimationData> current;
        float normalizedTime;
        bool match;
    } cases[] = {
        {targetRef, 3.15f, true},  // completed loops are ignored
        {targetRef, 0.15f, true},  {targetRef, 0.2f, true}, {targetRef, 1.25f, false},
        {targetRef, 7.0f, false},  // fraction 0
        {twinRef, 0.15f, false},   {nullptr, 0.15f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->MatchCheck(targetRef, c.current, {anyState, c.normalizedTime}), c.match) << c.normalizedTime;
    }
}

}  // namespace
}  // namespace Corvane::Covertake
