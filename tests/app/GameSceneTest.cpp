// The game scene as the app builds it, headless with a real renderer: the level choice, the random
// levels and their replay, the verdict of a level without its text stage, the progress bar hidden
// during the briefing, the failure path, and level 1 played end to end by scripted pointer input.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "engine/async/Task.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "tests/app/GameSceneHost.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        _host = std::make_unique<test::GameSceneHost>(1080, 1920);
        world = _host->world.get();
        scene = _host->scene.get();
    }
    void TearDown() override { _host.reset(); }

    GameService& Game() { return *scene->game; }
    RandomLevelDataGenerator& Generator() { return *scene->generator; }
    engine::MemoryStore& Store() { return world->Store(); }

    engine::test::TestWorld* world = nullptr;
    GameScene* scene = nullptr;

private:
    std::unique_ptr<test::GameSceneHost> _host;
};

// Everything a record decides, to compare two levels.
struct LevelFacts {
    int male, female;
    bool targetMale;
    bool zoomAuto;
    int zoomTarget;
    const void* pose;
    const void* backdrop;
    const void* effect;
    bool text;
    int textMax, textMin;
    bool operator==(const LevelFacts&) const = default;
};
LevelFacts Facts(const LevelData& level) {
    return {level.CharacterSelectionData().MaleModelCount(), level.CharacterSelectionData().FemaleModelCount(),
            level.CharacterSelectionData().IsTargetMale, level.ZoomData().IsAuto(),
            static_cast<int>(level.ZoomData().TargetZoomLevel()), level.PhotographLevelData().AnimationData().Get(),
            level.BackgroundData().BackgroundModel().Get(), level.EffectsData().CameraEffect().Get(),
            level.TextData().IsEnabled(), level.TextData().MaxReward(), level.TextData().MinReward()};
}

// The window's own fullscreen switch (a window manager's key, say) is kept in the world's save, not
// in whatever store the process has made current, and the pause menu shows it.
TEST_F(GameSceneTest, TheWindowsFullscreenSwitchIsKeptInTheWorldsSave) {
    world->Step(2);
    ASSERT_TRUE(scene->pause && scene->pause->menu);
    engine::MemoryStore elsewhere;
    engine::ScopedCurrentStore current(elsewhere);
    for (const bool on : {true, false, true}) {
        scene->FullscreenSwitched(on);
        EXPECT_EQ(Store().GetInt(kFullscreenKey, -1), on ? 1 : 0) << on;
        EXPECT_EQ(scene->pause->menu->FullscreenOn(), on) << on;
    }
    EXPECT_FALSE(elsewhere.HasKey(kFullscreenKey));
}

TEST_F(GameSceneTest, AFreshInstallOpensOnTheBriefingOfLevelOneWithTheBarHidden) {
    world->Step(2);
    EXPECT_EQ(Game().Phase(), GamePhase::Introduction);
    EXPECT_TRUE(scene->boss.bossStart->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(scene->boss.startLevel->Text(), "LEVEL 1");
    EXPECT_EQ(scene->boss.startMoney->Text(), "0");
    EXPECT_EQ(scene->boss.bossStartView->Stages().size(), 2u);  // level 1: casting and photograph
    EXPECT_FALSE(scene->mainView->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(scene->rig->Camera()->Enabled());  // the briefing covers the set: it is not drawn
    EXPECT_EQ(Store().GetInt("Install"), 1);
    EXPECT_EQ(world->Logs().Count("PlayerDataIndex 0 ."), 1);
    // A tap ends the briefing; the bar shows from stage 1 on.
    world->Pointer().Tap({540, 600});
    ASSERT_GE(world->StepUntil([&] { return Game().Phase() == GamePhase::CharacterSelection; }, 10), 0);
    EXPECT_TRUE(scene->mainView->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(scene->mainView->ElementCount(), 2);
    EXPECT_TRUE(scene->rig->Camera()->Enabled());
}

TEST_F(GameSceneTest, WithThreeAuthoredLevelsIndicesZeroAndOneAreAuthoredAndTheRestRandom) {
    world->Step();
    auto setup = Game().Settings();
    const std::vector<engine::Ref<LevelData>> three(setup._levelDatas.begin(), setup._levelDatas.begin() + 3);
    setup._levelDatas = three;
    Game().Configure(setup);
    for (int index = 0; index <= 3; ++index) {
        Store().SetInt("LevelIndex", index);
        const LevelData level = Game()._currentLevelData();
        if (index < 2) {
            EXPECT_EQ(level.Name(), three[static_cast<std::size_t>(index)]->Name()) << index;
            EXPECT_EQ(Facts(level), Facts(*three[static_cast<std::size_t>(index)])) << index;
        } else {
            for (const auto& authored : three) EXPECT_NE(level.Name(), authored->Name()) << index;
            EXPECT_GE(level.StagesCount(), 4) << index;  // at most two stages are left out
        }
        EXPECT_EQ(world->Logs().Count("PlayerDataIndex " + std::to_string(index) + " ."), index == 0 ? 2 : 1);
    }
}

TEST_F(GameSceneTest, ANegativeStoredIndexIsReadAsZeroWithOneLogLine) {
    world->Step();
    Store().SetInt("LevelIndex", -7);
    const LevelData level = Game()._currentLevelData();
    EXPECT_EQ(level.Name(), scene->levels.levels[0]->Name());
    EXPECT_EQ(Store().GetInt("LevelIndex"), 0);
    EXPECT_EQ(world->Logs().Count("PlayerDataIndex -7 ."), 1);
    EXPECT_EQ(world->Logs().Count("is negative"), 1);
}

TEST_F(GameSceneTest, RandomLevelsLeaveOutStagesByTheDraws) {
    struct Case {
        const char* name;
        std::vector<int> draws;    // the left-out draws, in order
        int drawsMade;
        std::vector<bool> leftOut;  // character selection, zoom, photograph, background, retouch, text
    };
    const Case cases[] = {
        {"always 0", {0, 0, 0, 0, 0, 0}, 2, {true, true, false, false, false, false}},
        {"always 99", {99, 99, 99, 99, 99, 99}, 6, {false, false, false, false, false, false}},
        {"20 leaves out, 21 keeps", {20, 21, 21, 21, 21, 21}, 6, {true, false, false, false, false, false}},
        {"a second hit stops the draws", {21, 21, 20, 99, 20, 99}, 5, {false, false, true, false, true, false}},
        {"the last stage can be left out", {99, 99, 99, 99, 99, 20}, 6, {false, false, false, false, false, true}},
    };
    world->Step();
    for (const Case& c : cases) {
        std::size_t next = 0;
        Generator().DrawSource([&](int a, int b) {
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, 100);
            return c.draws.at(next++);
        });
        const LevelData level = Generator().CreateRandomLevelData();
        EXPECT_EQ(next, static_cast<std::size_t>(c.drawsMade)) << c.name;
        const std::vector<bool> out{!level.CharacterSelectionData().TakesPlace(), level.ZoomData().IsAuto(),
                                    !level.PhotographLevelData().AnimationData(), !level.BackgroundData().IsEnableService(),
                                    !level.EffectsData().IsEnableService(), !level.TextData().IsEnabled()};
        EXPECT_EQ(out, c.leftOut) << c.name;
        if (!c.leftOut[5]) {
            EXPECT_EQ(level.TextData().MaxReward(), 200) << c.name;
            EXPECT_EQ(level.TextData().MinReward(), 100) << c.name;
        }
        // A left-out stage takes the left-out level's record, pay included.
        if (c.leftOut[0]) {
            EXPECT_EQ(level.CharacterSelectionData().MaxReward(), scene->levels.leftOut->CharacterSelectionData().MaxReward());
        }
    }
    Generator().DrawSource({});
}

TEST_F(GameSceneTest, TheSameSeedReplaysTheSameRandomLevels) {
    world->Step();
    std::vector<LevelFacts> first, second;
    engine::Random::Seed(42);
    for (int i = 0; i < 5; ++i) first.push_back(Facts(Generator().CreateRandomLevelData()));
    engine::Random::Seed(42);
    for (int i = 0; i < 5; ++i) second.push_back(Facts(Generator().CreateRandomLevelData()));
    EXPECT_EQ(first, second);
    engine::Random::Seed(43);
    std::vector<LevelFacts> other;
    for (int i = 0; i < 5; ++i) other.push_back(Facts(Generator().CreateRandomLevelData()));
    EXPECT_NE(first, other);
}

TEST_F(GameSceneTest, AFailureEndsTheLoopAndIsReportedAsUnobserved) {
    const int failuresBefore = engine::UnobservedFailureCount();
    // The briefing's view left unset, as an editor field forgotten.
    auto setup = scene->boss.bossStart->Settings();
    setup._bossStartView = nullptr;
    scene->boss.bossStart->Configure(setup);
    world->Step(3);
    EXPECT_EQ(Game().Phase(), GamePhase::Stopped);
    EXPECT_GT(engine::UnobservedFailureCount(), failuresBefore);
    EXPECT_GE(world->Logs().CountErrors(), 1);
    world->Step(30);
    EXPECT_EQ(world->Logs().Count("PlayerDataIndex"), 1);  // no further level starts
}

TEST_F(GameSceneTest, LevelOnePlaysEndToEndByScriptedInputAndIsStored) {
    // The bot that follows the hints, as a new player: it only writes taps, holds and drags.
    AutoplaySettings settings;
    settings.policy = AutoplayPolicy::Newcomer;
    settings.levels = 1;
    AutoplayDriver bot(world->GetWorld(), *scene, nullptr, settings);
    world->GetWorld().Driver([&bot] { bot.Frame(); });
    bool barHiddenInEveryBriefingFrame = true;
    bool barShownInEveryStageFrame = true;
    const auto watch = [&] {
        const bool shown = scene->mainView->GetSceneObject()->ActiveSelf();
        if (Game().Phase() == GamePhase::Introduction && shown) barHiddenInEveryBriefingFrame = false;
        if (Game().Phase() == GamePhase::CharacterSelection || Game().Phase() == GamePhase::Photograph) {
            if (!shown) barShownInEveryStageFrame = false;
        }
    };
    // Until take is offered: the money is stored already, the level index not yet.
    ASSERT_GE(world->StepUntil([&] {
        watch();
        return Game().Phase() == GamePhase::Ending && scene->boss.take->GetSceneObject()->ActiveInHierarchy() &&
               scene->boss.take->Interactable();
    }, 3000), 0);
    EXPECT_EQ(Game().LastVerdict().totalReward, 400);  // casting and photograph right: 200 + 200
    EXPECT_EQ(Store().GetInt("Money"), 400);
    EXPECT_EQ(Store().GetInt("LevelIndex"), 0);
    // Level 1 leaves its text stage out: the text pair counts as right but is taken off again.
    EXPECT_EQ(Game().LastVerdict().rightStages, 2);
    EXPECT_FLOAT_EQ(Game().LastVerdict().percentage, 1.0f);
    EXPECT_EQ(world->Logs().Count("2   2    1"), 1);
    EXPECT_TRUE(scene->boss.reactions[2]->ActiveSelf());
    ASSERT_GE(world->StepUntil([&] { return Game().LevelsCompleted() == 1; }, 600), 0);
    EXPECT_EQ(Store().GetInt("LevelIndex"), 1);
    EXPECT_EQ(Store().GetInt("Money"), 400);
    EXPECT_EQ(Store().GetInt("CharacterSelectionService_showedtutorialsCount"), 1);
    EXPECT_EQ(Store().GetInt("PhotographService_showedtutorialsCount"), 1);
    EXPECT_EQ(Store().GetInt("ZoomService_showedtutorialsCount"), 0);
    EXPECT_EQ(Store().GetInt("TextService_showedtutorialsCount"), 0);
    EXPECT_TRUE(barHiddenInEveryBriefingFrame);
    EXPECT_TRUE(barShownInEveryStageFrame);
    // The next level opens on its briefing with the money carried over.
    ASSERT_GE(world->StepUntil([&] { return Game().Phase() == GamePhase::Introduction; }, 10), 0);
    world->Step();
    EXPECT_EQ(scene->boss.startLevel->Text(), "LEVEL 2");
    EXPECT_EQ(scene->boss.startMoney->Text(), "400");
    EXPECT_EQ(world->Logs().CountErrors(), 0);
    world->GetWorld().Driver({});
}

// The bar's icons are made while the briefing hides the bar. The bar must keep knowing them once it is
// shown: a bar created only then would forget them, leave them on screen for good and never mark the
// stage under way.
TEST_F(GameSceneTest, TheProgressBarKeepsTheIconsOfTheLevelItShowsAfterTheBriefing) {
    world->Step(30);
    ASSERT_FALSE(scene->mainView->GetSceneObject()->ActiveSelf()) << "the bar is hidden during the briefing";
    const int icons = scene->mainView->ElementCount();
    ASSERT_GT(icons, 0);

    world->Pointer().Tap({540.0f, 960.0f});
    world->Step(40);
    ASSERT_TRUE(scene->mainView->GetSceneObject()->ActiveInHierarchy()) << "the briefing did not end on a tap";
    EXPECT_EQ(scene->mainView->ElementCount(), icons);
    engine::Transform& content = *scene->mainView->Settings()._contentTransform;
    EXPECT_EQ(content.ChildCount(), icons);
}

}  // namespace
}  // namespace Corvane::Covertake::App
