#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "engine/core/WorldServices.h"
#include "engine/platform/PersistentStore.h"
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
    PlayerData player{world.Store()};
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
    PlayerData other(world.Store());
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

// A counter at the largest value stays there: one more play must not wrap it to a negative count,
// which would bring the hints back.
TEST_F(ProgressTest, TutorialCountersStopAtTheLargestValue) {
    struct Case {
        int stored;
        int after;
    };
    const Case cases[] = {{INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {3, 4}};
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    for (const Case& c : cases) {
        world.Store().SetInt(service->TutorialKey(), c.stored);
        EXPECT_EQ(service->CountPlayAndDecideTutorial(), TutorialState::Disabled) << "stored " << c.stored;
        EXPECT_EQ(service->_showedtutorialsCount(), c.after) << "stored " << c.stored;
    }
}

// A level pays once, however often it is played before the level index moves on (the game closed
// on the reward screen plays it again); the next level pays again. Each step: what happens and the
// money and level index afterwards.
TEST_F(ProgressTest, ALevelPaysOnceUntilTheLevelIndexMovesOn) {
    enum class Step { Pay, Complete };
    struct Case {
        Step step;
        int reward;
        int paid;
        int money;
        int level;
    };
    const Case cases[] = {
        {Step::Pay, 700, 700, 1200, 3},       // the ending pays
        {Step::Pay, 300, 0, 1200, 3},         // cut short and played again: already paid
        {Step::Pay, 700, 0, 1200, 3},
        {Step::Complete, 0, 0, 1200, 4},      // the level is over
        {Step::Pay, 300, 300, 1500, 4},       // the next level pays
        {Step::Complete, 0, 0, 1500, 5},
        {Step::Pay, 0, 0, 1500, 5},           // a reward of 0 is paid (nothing) and marks the level
        {Step::Pay, 900, 0, 1500, 5},
    };
    player.Money(500);
    player.LevelIndex(3);  // a save from before the paid mark existed: the level is not paid yet
    EXPECT_FALSE(player.LevelPaid());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (c.step == Step::Pay) {
            EXPECT_EQ(player.PayLevel(c.reward), c.paid) << "step " << i;
            EXPECT_TRUE(player.LevelPaid()) << "step " << i;
        } else {
            player.CompleteLevel();
            EXPECT_FALSE(player.LevelPaid()) << "step " << i;
        }
        EXPECT_EQ(player.Money(), c.money) << "step " << i;
        EXPECT_EQ(player.LevelIndex(), c.level) << "step " << i;
    }
}

// At the largest level index the index cannot move on, yet each completed level there pays.
TEST_F(ProgressTest, TheLastLevelIndexStillPaysEachTime) {
    player.LevelIndex(INT_MAX);
    EXPECT_EQ(player.PayLevel(100), 100);
    player.CompleteLevel();
    EXPECT_EQ(player.LevelIndex(), INT_MAX);
    EXPECT_EQ(player.PayLevel(100), 100);
    EXPECT_EQ(player.Money(), 200);
}

TEST_F(ProgressTest, TheBaseShowsNoIcon) {
    class Plain : public ServiceBase {
    public:
        Plain() : ServiceBase("Plain") {}
    };
    auto* plain = world.Create("plain")->AddComponent<Plain>();
    EXPECT_EQ(plain->StandartIcon(), nullptr);
}

// The counters keep to the store of their service's world and the progress to the store it was
// given, whatever store the process has made current: a scene playing on a store of its own (a
// showcase) must never count into the player's save.
TEST_F(ProgressTest, CountersAndProgressKeepToTheirOwnStoreNotTheProcessOne) {
    engine::MemoryStore elsewhere;
    engine::ScopedCurrentStore current(elsewhere);
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    service->CountPlayAndDecideTutorial();
    player.Money(40);
    EXPECT_EQ(world.Store().GetInt(service->TutorialKey(), 0), 1);
    EXPECT_EQ(world.Store().GetInt(PlayerData::kMoneyKey, 0), 40);
    EXPECT_FALSE(elsewhere.HasKey(service->TutorialKey()));
    EXPECT_FALSE(elsewhere.HasKey(PlayerData::kMoneyKey));
}

TEST_F(ProgressTest, AStoreSwappedIntoTheWorldTakesTheCountsUntilItGoes) {
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    {
        engine::MemoryStore own;
        engine::ScopedServicesStore swap(world.GetWorld().Services(), own);
        service->CountPlayAndDecideTutorial();
        service->CountPlayAndDecideTutorial();
        EXPECT_EQ(own.GetInt(service->TutorialKey(), 0), 2);
    }
    EXPECT_EQ(world.GetWorld().Services().store, &world.Store());
    EXPECT_EQ(service->_showedtutorialsCount(), 0);
    service->CountPlayAndDecideTutorial();
    EXPECT_EQ(world.Store().GetInt(service->TutorialKey(), 0), 1);
}

// Without a store the counter refuses, naming itself, rather than dropping the count.
TEST_F(ProgressTest, ACounterInAWorldWithoutAStoreRefusesNamingItself) {
    auto* service = world.Create("zoom")->AddComponent<ZoomService>();
    engine::WorldServices& services = world.GetWorld().Services();
    services.store = nullptr;
    try {
        service->CountPlayAndDecideTutorial();
        ADD_FAILURE() << "counted without a store";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("ZoomService_showedtutorialsCount"), std::string::npos) << e.what();
    }
    services.store = &world.Store();
}

}  // namespace
}  // namespace Corvane::Covertake
