#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "game/studio/AnimationData.h"
#include "game/records/BackgroundModel.h"
#include "game/records/LevelData.h"
#include "game/records/TextResult.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

using ZoomLevel = ZoomData::ZoomLevel;

struct StageSwitches {
    int males, females;
    bool zoomAuto, hasPose, retouch, background, text;
    int expected;
};
void PrintTo(const StageSwitches& c, std::ostream* out) {
    *out << c.males << " males, " << c.females << " females" << (c.zoomAuto ? ", zoom auto" : "")
         << (c.hasPose ? ", pose" : "") << (c.retouch ? ", retouch" : "") << (c.background ? ", background" : "")
         << (c.text ? ", text" : "") << ": " << c.expected << " stages";
}

class StagesCountTest : public ::testing::TestWithParam<StageSwitches> {};

TEST_P(StagesCountTest, CountsEveryStageThatTakesPlace) {
    const StageSwitches& c = GetParam();
    auto pose = std::make_unique<AnimationData>();
    auto backdrop = std::make_unique<BackgroundModel>();
    LevelData level(CharacterSelectionData(200, 100, c.males, c.females, true),
                    ZoomData(200, 100, c.zoomAuto, ZoomLevel::Head),
                    PhotographLevelData(200, 100, c.hasPose ? engine::Ref<AnimationData>(pose.get()) : nullptr),
                    c.background ? BackgroundData(200, 100, engine::Ref<BackgroundModel>(backdrop.get())) : BackgroundData(),
                    c.retouch ? RetouchData(200, 100, nullptr) : RetouchData(), TextData(c.text, 200, 100));
    EXPECT_EQ(level.StagesCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, StagesCountTest,
                         ::testing::Values(StageSwitches{0, 0, true, false, false, false, false, 0},
                                           StageSwitches{1, 1, false, true, true, true, true, 6},
                                           StageSwitches{0, 1, true, false, false, false, false, 1},
                                           StageSwitches{2, -2, false, false, false, false, false, 1},
                                           StageSwitches{3, -4, true, false, false, false, true, 1},
                                           StageSwitches{0, 0, false, true, false, true, false, 3}),
                         // Names such as "M1F1_ZoomAuto_Pose_Retouch_Background_Text".
                         [](const ::testing::TestParamInfo<StageSwitches>& info) {
                             const StageSwitches& c = info.param;
                             auto count = [](int n) { return n < 0 ? "minus" + std::to_string(-n) : std::to_string(n); };
                             std::string name = "M" + count(c.males) + "F" + count(c.females);
                             if (c.zoomAuto) name += "_ZoomAuto";
                             if (c.hasPose) name += "_Pose";
                             if (c.retouch) name += "_Retouch";
                             if (c.background) name += "_Background";
                             if (c.text) name += "_Text";
                             return name;
                         });

TEST(LevelDataTest, ADestroyedPoseAssetCountsAsUnset) {
    auto pose = std::make_unique<AnimationData>();
    LevelData level(CharacterSelectionData(200, 100, 0, 0, true), ZoomData(200, 100, true, ZoomLevel::Head),
                    PhotographLevelData(200, 100, engine::Ref<AnimationData>(pose.get())), BackgroundData(), RetouchData(), TextData(false, 200, 100));
    EXPECT_EQ(level.StagesCount(), 1);
    pose.reset();
    EXPECT_EQ(level.StagesCount(), 0);
}

TEST(RecordsTest, ConstructorsTakeMaxRewardBeforeMinReward) {
    CharacterSelectionData selection(500, 50, 2, 3, false);
    EXPECT_EQ(selection.MaxReward(), 500);
    EXPECT_EQ(selection.MinReward(), 50);
    EXPECT_EQ(selection.MaleModelCount(), 2);
    EXPECT_EQ(selection.FemaleModelCount(), 3);
    EXPECT_FALSE(selection.IsTargetMale);
    ZoomData zoom(500, 50, true, ZoomLevel::Waist);
    EXPECT_EQ(zoom.MaxReward(), 500);
    EXPECT_EQ(zoom.MinReward(), 50);
    EXPECT_TRUE(zoom.IsAuto());
    EXPECT_EQ(zoom.TargetZoomLevel(), ZoomLevel::Waist);
    EXPECT_EQ(PhotographLevelData(500, 50, nullptr).MaxReward(), 500);
    BackgroundData background(500, 50, nullptr);
    EXPECT_EQ(background.MinReward(), 50);
    EXPECT_TRUE(background.IsEnableService()) << "a made backdrop record enables its stage";
    RetouchData retouch(500, 50, nullptr);
    EXPECT_EQ(retouch.MaxReward(), 500);
    EXPECT_TRUE(retouch.IsEnableService());
    TextData text(true, 500, 50);
    EXPECT_EQ(text.MaxReward(), 500);
    EXPECT_EQ(text.MinReward(), 50);
}

TEST(RecordsTest, InitialValues) {
    CharacterSelectionData selection;
    EXPECT_EQ(selection.MaleModelCount(), 1);
    EXPECT_EQ(selection.FemaleModelCount(), 1);
    EXPECT_TRUE(selection.IsTargetMale);
    EXPECT_EQ(selection.MinReward(), 100);
    EXPECT_EQ(selection.MaxReward(), 200);
    ZoomData zoom;
    EXPECT_FALSE(zoom.IsAuto());
    EXPECT_EQ(zoom.TargetZoomLevel(), ZoomLevel::FullHeight);
    EXPECT_FALSE(PhotographLevelData().AnimationData());
    EXPECT_EQ(PhotographLevelData().MaxReward(), 200);
    TextData text;
    EXPECT_EQ(text.MinReward(), 100);
    EXPECT_EQ(text.MaxReward(), 200);
}

TEST(RecordsTest, OnlyTextDataCanEnableItsStage) {
    EXPECT_FALSE(ServiceDataBase().IsEnabled());
    EXPECT_FALSE(ServiceDataBase(200, 100).IsEnabled());
    EXPECT_FALSE(TextData(false, 200, 100).IsEnabled());
    EXPECT_TRUE(TextData(true, 200, 100).IsEnabled());
    const ServiceDataBase& asBase = TextData(true, 200, 100);
    EXPECT_TRUE(asBase.IsEnabled()) << "the override is reached through the base";
}

TEST(RecordsTest, TextResultCarriesTheCoverAndHowTheStageEnded) {
    TextResult result(nullptr, ResultBase::ServiceResult::Faked, 150);
    EXPECT_EQ(result.Result, ResultBase::ServiceResult::Faked);
    EXPECT_EQ(result.Reward, 150);
    EXPECT_FALSE(result.Magazine);
    EXPECT_EQ(static_cast<int>(ResultBase::ServiceResult::Failled), 1);
}

struct ShareCase {
    float share;
    ZoomLevel expected;
};

TEST(ZoomDataTest, ShareToLevelWithBoundsInTheLowerLevel) {
    const ShareCase cases[] = {
        {0.0f, ZoomLevel::FullHeight},
        {0.3f, ZoomLevel::FullHeight},
        {std::nextafter(0.3f, 1.0f), ZoomLevel::Waist},
        {0.31f, ZoomLevel::Waist},
        {0.6f, ZoomLevel::Waist},
        {std::nextafter(0.6f, 1.0f), ZoomLevel::Head},
        {0.61f, ZoomLevel::Head},
        {1.0f, ZoomLevel::Head},
        {-0.5f, ZoomLevel::FullHeight},
        {std::numeric_limits<float>::quiet_NaN(), ZoomLevel::Head},
    };
    for (const ShareCase& c : cases) {
        EXPECT_EQ(ZoomData::PercentageToZoomLevel(c.share), c.expected) << "share " << c.share;
    }
}

TEST(ZoomDataTest, LevelToShare) {
    EXPECT_EQ(ZoomData::ZoomLevelToPercentage(ZoomLevel::FullHeight), 0.0f);
    EXPECT_EQ(ZoomData::ZoomLevelToPercentage(ZoomLevel::Waist), 0.5f);
    EXPECT_EQ(ZoomData::ZoomLevelToPercentage(ZoomLevel::Head), 1.0f);
    EXPECT_EQ(ZoomData::ZoomLevelToPercentage(static_cast<ZoomLevel>(7)), 0.0f);
    for (ZoomLevel level : {ZoomLevel::FullHeight, ZoomLevel::Waist, ZoomLevel::Head}) {
        EXPECT_EQ(ZoomData::PercentageToZoomLevel(ZoomData::ZoomLevelToPercentage(level)), level);
    }
}

}  // namespace
}  // namespace Corvane::Covertake
