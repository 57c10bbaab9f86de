#include <gtest/gtest.h>

#include "game/records/PlayerData.h"
#include "game/records/ServiceBase.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

// A stage service as the six real ones are: its class name keys the counter, and it shows its icon
// only while its record enables the stage.
class ZoomService : public ServiceBase {
public:
    ZoomService() : ServiceBase("ZoomService") {}
    bool enabled = true;
    std::shared_ptr<engine::Picture> StandartIcon() const override { return enabled ? _standartIcon : nullptr; }
};

class ProgressTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    PlayerData player;
};

TEST_F(ProgressTest, FreshInstallStartsAtZero) {
    EXPECT_EQ(player.LevelIndex(), 0);
    EXPECT_EQ(player.Money(), 0);
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    EXPECT_EQ(service->_showedtutorialsCount(), 0);
    EXPECT_TRUE(service->_isNeedShowTutorial());
}

TEST_F(ProgressTest, PlayerDataReadsAndWritesTheStoreOnEveryAccess) {
    player.Money(1250);
    EXPECT_EQ(player.Money(), 1250);
    EXPECT_EQ(world.Store().GetInt("Money"), 1250);
    world.Store().SetInt("LevelIndex", 7);
    EXPECT_EQ(player.LevelIndex(), 7) << "no cache: a change in the store shows at once";
    PlayerData other;
    EXPECT_EQ(other.Money(), 1250);
}

TEST_F(ProgressTest, HintsOnForTheFirstThreePlaysOffFromTheFourth) {
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    EXPECT_EQ(service->TutorialKey(), "ZoomService_showedtutorialsCount");
    const TutorialState expected[] = {TutorialState::InProgress, TutorialState::InProgress, TutorialState::InProgress,
                                      TutorialState::Disabled, TutorialState::Disabled};
    for (int play = 0; play < 5; ++play) {
        EXPECT_EQ(service->CountPlayAndDecideTutorial(), expected[play]) << "play " << play + 1;
        EXPECT_EQ(world.Store().GetInt("ZoomService_showedtutorialsCount"), play + 1);
    }
    EXPECT_FALSE(service->_isNeedShowTutorial());
}

TEST_F(ProgressTest, TheBaseShowsNoIcon) {
    class Plain : public ServiceBase {
    public:
        Plain() : ServiceBase("Plain") {}
    };
    auto* plain = world.Create("plain")->AddComponent<Plain>();
    EXPECT_EQ(plain->StandartIcon(), nullptr);
}

}  // namespace
}  // namespace Corvane::Covertake
