// The level verdict: which stages count as right, the share and the total reward, from a level's
// records and the six rewards its stages paid.

#include <gtest/gtest.h>

#include <climits>

#include "game/flow/GameService.h"

namespace Corvane::Covertake {
namespace {

AnimationData& Pose() {
    static AnimationData pose("ArmsUp", {});
    return pose;
}

// Six enabled records (text as asked) paying 200 when right and 100 otherwise.
LevelData FullLevel(bool textEnabled = true) {
    return LevelData(CharacterSelectionData(200, 100, 1, 1, true), ZoomData(200, 100, false, ZoomData::ZoomLevel::Waist),
                     PhotographLevelData(200, 100, &Pose()), BackgroundData(200, 100, nullptr), RetouchData(200, 100, nullptr),
                     TextData(textEnabled, 200, 100));
}

std::vector<bool> Rights(const LevelVerdict& verdict) {
    std::vector<bool> rights;
    for (const auto& [stage, right] : verdict.stages) rights.push_back(right);
    return rights;
}

TEST(LevelVerdict, CountsRightStagesTheShareAndTheTotalReward) {
    struct Case {
        const char* name;
        LevelData level;
        StageRewards rewards;
        std::vector<bool> rights;
        int rightStages;
        float percentage;
        int totalReward;
    };
    const Case cases[] = {
        {"every stage right", FullLevel(), {200, 200, 200, 200, 200, 200}, {true, true, true, true, true, true}, 6, 1.0f, 1200},
        {"mixed", FullLevel(), {200, 100, 200, 100, 100, 200}, {true, false, true, false, false, true}, 3, 3.0f / 6.0f, 900},
        {"text left out: listed right, not counted", FullLevel(false), {200, 200, 200, 200, 200, 0},
         {true, true, true, true, true, true}, 5, 5.0f / 5.0f, 1000},
        {"a left-out stage paying 0 is wrong when its record pays above 0",
         LevelData(CharacterSelectionData(200, 100, 0, 0, true), ZoomData(200, 100, false, ZoomData::ZoomLevel::Head),
                   PhotographLevelData(200, 100, &Pose()), BackgroundData(200, 100, nullptr), RetouchData(200, 100, nullptr),
                   TextData(true, 200, 100)),
         {0, 200, 200, 200, 200, 200}, {false, true, true, true, true, true}, 5, 5.0f / 5.0f, 1000},
        {"a left-out stage whose record pays 0 counts as right",
         LevelData(CharacterSelectionData(0, 0, 0, 0, true), ZoomData(200, 100, false, ZoomData::ZoomLevel::Head),
                   PhotographLevelData(200, 100, &Pose()), BackgroundData(200, 100, nullptr), RetouchData(200, 100, nullptr),
                   TextData(true, 200, 100)),
         {0, 200, 200, 200, 200, 200}, {true, true, true, true, true, true}, 6, 6.0f / 5.0f, 1000},
        {"rewards that would overflow saturate", FullLevel(), {INT_MAX, 200, 200, 200, 200, 200}, {false, true, true, true, true, true},
         5, 5.0f / 6.0f, INT_MAX},
    };
    for (const Case& c : cases) {
        const LevelVerdict verdict = GameService::Judge(c.level, c.rewards, {});
        EXPECT_EQ(Rights(verdict), c.rights) << c.name;
        EXPECT_EQ(verdict.rightStages, c.rightStages) << c.name;
        EXPECT_FLOAT_EQ(verdict.percentage, c.percentage) << c.name;
        EXPECT_EQ(verdict.totalReward, c.totalReward) << c.name;
    }
}

TEST(LevelVerdict, SixEnabledStagesAllRightGiveSixAndAShareOfOne) {
    const LevelData level = FullLevel();
    ASSERT_EQ(level.StagesCount(), 6);
    const LevelVerdict verdict = GameService::Judge(level, {200, 200, 200, 200, 200, 200}, {});
    EXPECT_EQ(verdict.rightStages, 6);
    EXPECT_FLOAT_EQ(verdict.percentage, 1.0f);
    EXPECT_EQ(verdict.stages.size(), 6u);
}

TEST(LevelVerdict, ALevelThatPlaysNoStageGivesAShareOfZeroNotADivisionByZero) {
    const LevelData nothing(CharacterSelectionData(200, 100, 0, 0, true), ZoomData(200, 100, true, ZoomData::ZoomLevel::FullHeight),
                            PhotographLevelData(200, 100, nullptr), BackgroundData::Disabled(200, 100),
                            RetouchData::Disabled(200, 100), TextData(false, 200, 100));
    const LevelVerdict verdict = GameService::Judge(nothing, {}, {});
    EXPECT_EQ(verdict.percentage, 0.0f);
}

}  // namespace
}  // namespace Corvane::Covertake
