// The money counter: counts from the old amount to the new one, eased out, and lands exactly.

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "game/hud/MoneyCounter.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

TEST(CountedAmount, StartsAtTheOldAmountEasesOutAndLandsOnTheNewOne) {
    struct Case {
        int from, to;
        float t;
        int expected;
    };
    const Case cases[] = {
        {500, 1700, 0.0f, 500},
        {500, 1700, 1.0f, 1700},
        {500, 1700, 0.5f, 1550},   // eased out: seven eighths of the way at half time
        {500, 1700, 0.25f, 1194},  // 1 - 0.75^3 = 0.578125 of 1200, rounded
        {500, 1700, -1.0f, 500},   // clamped
        {500, 1700, 2.0f, 1700},
        {0, 0, 0.5f, 0},
        {1000, 700, 0.5f, 738},    // a count down works the same way
        {2147483000, 2147483647, 1.0f, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " at " << c.t);
        EXPECT_EQ(CountedAmount(c.from, c.to, c.t), c.expected);
    }
}

TEST(MoneyCounter, ShowsTheOldAmountThroughTheDelayThenCountsAndEndsOnTheNewOne) {
    engine::test::TestWorld world;  // fixed steps of 1/60 s
    engine::Compose ui(world.GetScene());
    engine::RectTransform* root = ui.Rect(&ui.Canvas("Canvas")->Root(), "Counter", engine::Centered({300, 80}));
    engine::Label* label = ui.Label(root, "Amount", engine::Centered({300, 80}), {});
    auto* counter = engine::Add<MoneyCounter>(root, {label});
    counter->StartRoutine(counter->CountUp(500, 1700, 0.5f, 1.0f));
    EXPECT_EQ(label->Text(), "500");
    world.Step(29);
    EXPECT_EQ(label->Text(), "500") << "still waiting for the coins";
    world.Step(31);  // half a second into the count
    const int midway = std::stoi(label->Text());
    EXPECT_GT(midway, 1100);
    EXPECT_LT(midway, 1700);
    world.Step(35);
    EXPECT_EQ(label->Text(), "1700");
    world.Step(30);
    EXPECT_EQ(label->Text(), "1700");
}

}  // namespace
}  // namespace Corvane::Covertake
