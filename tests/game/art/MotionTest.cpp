// The shared motion curves: where each starts and ends, that it moves in between, and that it is a
// function of time alone.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/art/Motion.h"

namespace Corvane::Covertake::Motion {
namespace {

TEST(Motion, PressGoesDownToItsScaleAndTheSpringComesBackToRestExactly) {
    EXPECT_FLOAT_EQ(PressDown(1.0f, 0.0f), 1.0f);
    EXPECT_NEAR(PressDown(1.0f, 0.1f), kPressedScale, 1e-3f);
    EXPECT_LT(PressDown(1.0f, 0.02f), 1.0f);
    EXPECT_GT(PressDown(1.0f, 0.02f), kPressedScale);
    EXPECT_FLOAT_EQ(SpringBack(kPressedScale, 0.0f), kPressedScale);
    EXPECT_EQ(SpringBack(kPressedScale, kSpringSettle), 1.0f);
    EXPECT_EQ(SpringBack(0.97f, 10.0f), 1.0f);

    // The spring overshoots past the rest size a little (a springy feel), never by much, and is
    // already close to rest before it snaps there.
    float highest = 0.0f;
    for (float t = 0.0f; t < kSpringSettle; t += 0.004f) highest = std::max(highest, SpringBack(kPressedScale, t));
    EXPECT_GT(highest, 1.005f);
    EXPECT_LT(highest, 1.03f);
    EXPECT_NEAR(SpringBack(kPressedScale, kSpringSettle - 0.001f), 1.0f, 0.004f);
}

TEST(Motion, BreathAndBlinkFollowTheirSchedules) {
    EXPECT_FLOAT_EQ(BreathAt(0.0f), 0.0f);
    EXPECT_NEAR(BreathAt(kBreathPeriod * 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(BreathAt(kBreathPeriod), 0.0f, 1e-5f);

    // Over a minute at 60 frames a second: the eyes shut now and then, each time briefly, and are
    // open most of the time; a blink is never at the very start (a screen opens with open eyes).
    EXPECT_FALSE(EyesShutAt(0.0f));
    int blinks = 0, shutFrames = 0, longest = 0, run = 0;
    bool wasShut = false;
    for (int frame = 0; frame < 3600; ++frame) {
        const bool shut = EyesShutAt(static_cast<float>(frame) / 60.0f);
        if (shut && !wasShut) ++blinks;
        run = shut ? run + 1 : 0;
        longest = std::max(longest, run);
        shutFrames += shut ? 1 : 0;
        wasShut = shut;
    }
    EXPECT_GE(blinks, 12);
    EXPECT_LE(blinks, 30);
    EXPECT_LE(longest, 9) << "a blink, not a nap";
    EXPECT_LT(shutFrames, 3600 / 10);
}

TEST(Motion, ConfettiBurstsOutFallsAndIsGoneAtTheEnd) {
    constexpr int kPieces = 40;
    std::set<float> directions;
    float highest = 0.0f, rise = 0.0f;
    for (int i = 0; i < kPieces; ++i) {
        SCOPED_TRACE(i);
        const ConfettiPiece start = ConfettiAt(i, 0.0f);
        EXPECT_EQ(start.offset, glm::vec2(0.0f)) << "every piece starts at the origin";
        EXPECT_EQ(start.alpha, 1.0f);
        EXPECT_EQ(ConfettiAt(i, -0.1f).alpha, 0.0f) << "nothing before the burst";
        EXPECT_EQ(ConfettiAt(i, kConfettiLength).alpha, 0.0f) << "nothing after it";
        const ConfettiPiece early = ConfettiAt(i, 0.3f);
        EXPECT_GT(early.offset.y, 0.0f) << "thrown upward";
        rise += early.offset.y / kPieces;
        EXPECT_LT(ConfettiAt(i, 1.2f).offset.y, ConfettiAt(i, 0.6f).offset.y) << "falls later";
        directions.insert(std::round(early.offset.x / 20.0f));
        highest = std::max(highest, early.offset.y);
        // The same piece at the same time is the same piece: runs repeat.
        const ConfettiPiece again = ConfettiAt(i, 0.3f);
        EXPECT_EQ(again.offset, early.offset);
        EXPECT_EQ(again.angle, early.angle);
        EXPECT_EQ(again.color, early.color);
    }
    EXPECT_GT(directions.size(), 20u) << "the pieces spread, left and right";
    EXPECT_GT(rise, 150.0f) << "most go well up";
    EXPECT_LT(highest, 600.0f) << "a burst above the boss, not off the screen";
}

TEST(Motion, KickPeaksAtOnceAndIsBackToZeroAtItsEnd) {
    struct Case {
        float elapsed;
        float low, high;
    } const cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},  {0.01f, 0.3f, 0.9f},      {0.04f, 0.99f, 1.0f},
        {0.15f, 0.05f, 0.5f}, {kKickLength, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_GE(KickAt(c.elapsed), c.low) << c.elapsed;
        EXPECT_LE(KickAt(c.elapsed), c.high) << c.elapsed;
    }
}

}  // namespace
}  // namespace Corvane::Covertake::Motion
