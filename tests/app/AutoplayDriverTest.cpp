// The autoplay bot on the real game scene (headless, with a renderer): the perfect policy's levels and
// summary lines, a missed expectation, and a stall when the shown screen never lets the bot act.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "tests/app/GameSceneHost.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

class AutoplayDriverTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        _host = std::make_unique<test::GameSceneHost>(kWidth, kHeight);
        world = _host->world.get();
        scene = _host->scene.get();
    }
    void TearDown() override {
        world->GetWorld().Driver({});
        bot.reset();
        _host.reset();
    }

    AutoplayDriver& StartBot(AutoplayPolicy policy, long levels) {
        bot = std::make_unique<AutoplayDriver>(world->GetWorld(), *scene, nullptr, AutoplaySettings{policy, levels, {}, 1});
        world->GetWorld().Driver([this] { bot->Frame(); });
        return *bot;
    }
    int RunUntilFinished(int maxFrames) {
        return world->StepUntil([this] { return bot->Finished(); }, maxFrames);
    }

    engine::test::TestWorld* world = nullptr;
    GameScene* scene = nullptr;
    std::unique_ptr<AutoplayDriver> bot;

private:
    std::unique_ptr<test::GameSceneHost> _host;
};

TEST_F(AutoplayDriverTest, PerfectPlaysEveryLevelAtShareOneAndSummarisesEachLevel) {
    AutoplayDriver& driver = StartBot(AutoplayPolicy::Perfect, 3);
    ASSERT_GE(RunUntilFinished(6000), 0) << driver.Report();
    EXPECT_EQ(driver.Outcome(), AutoplayOutcome::Done);
    ASSERT_EQ(driver.Summaries().size(), 3u);
    int money = 0;
    for (const LevelSummary& level : driver.Summaries()) {
        EXPECT_EQ(level.levelIndex, level.number - 1);
        EXPECT_TRUE(level.authored);
        EXPECT_EQ(level.rightStages, level.stagesEnabled) << SummaryLine(level);
        EXPECT_FLOAT_EQ(level.share, 1.0f);
        EXPECT_TRUE(level.expectationMet);
        money += level.reward;
        EXPECT_EQ(level.moneyAfter, money);
    }
    EXPECT_EQ(world->Store().GetInt("Money"), money);
    EXPECT_EQ(world->Store().GetInt("LevelIndex"), 3);
    EXPECT_EQ(driver.ExitCode(), 0);
    EXPECT_EQ(SummaryLine(driver.Summaries()[0]),
              "level 1 (index 0, authored): stages 2, right 2, share 1, reward 400, money 400");
    EXPECT_NE(driver.Report().find("autoplay perfect: 3 levels completed\n"), std::string::npos);
    EXPECT_EQ(world->Logs().CountErrors(), 0);
}

TEST_F(AutoplayDriverTest, ALevelJudgedUnderPerfectBelowShareOneFailsTheRunWithItsOwnCode) {
    // Played wrong, judged as the perfect policy: the expectation is checked on the verdict itself.
    AutoplayDriver& driver = StartBot(AutoplayPolicy::Wrong, 1);
    ASSERT_GE(world->StepUntil([&] { return scene->game->Phase() == GamePhase::Text; }, 3000), 0);
    driver.Policy(AutoplayPolicy::Perfect);
    ASSERT_GE(RunUntilFinished(3000), 0) << driver.Report();
    ASSERT_EQ(driver.Summaries().size(), 1u);
    EXPECT_LT(driver.Summaries()[0].share, 1.0f);
    EXPECT_FALSE(driver.Summaries()[0].expectationMet);
    EXPECT_EQ(driver.ExitCode(), AutoplayDriver::kExitExpectationMissed);
    EXPECT_NE(SummaryLine(driver.Summaries()[0]).find("EXPECTATION MISSED"), std::string::npos);
    EXPECT_NE(driver.Report().find("1 levels missed the policy's expectation"), std::string::npos);
}

// The retouch and text screens hide the set behind their opaque backdrop: the rig's camera is off
// there, except while the retouch stage's photo is taken through it, and the photo and the previews
// (made through cameras copied from the rig's) still show the set.
TEST_F(AutoplayDriverTest, TheSetIsNotDrawnBehindTheFinishingScreensYetTheirPhotosShowIt) {
    world->Store().SetInt("LevelIndex", 4);  // level 5: with a retouch and a text stage
    AutoplayDriver& driver = StartBot(AutoplayPolicy::Perfect, 1);
    const engine::Ref<engine::Camera> camera = scene->rig->Camera();
    int retouchFrames = 0, retouchOff = 0, textFrames = 0, textOff = 0;
    std::shared_ptr<engine::Picture> photo;  // as taken, before a preview's look replaces it
    ASSERT_GE(world->StepUntil([&] {
        const GamePhase phase = scene->game->Phase();
        if (phase == GamePhase::Retouch) {
            if (!photo) photo = scene->finishing.retouchPhoto->Picture();
            ++retouchFrames;
            retouchOff += camera->Enabled() ? 0 : 1;
        } else if (phase == GamePhase::Text) {
            ++textFrames;
            textOff += camera->Enabled() ? 0 : 1;
        }
        return bot->Finished();
    }, 6000), 0) << driver.Report();
    EXPECT_TRUE(driver.Summaries().at(0).expectationMet) << SummaryLine(driver.Summaries()[0]);
    ASSERT_GT(retouchFrames, 20);
    ASSERT_GT(textFrames, 20);
    EXPECT_GE(retouchOff, retouchFrames - 4) << "on only for the photo's capture";
    EXPECT_GE(textOff, textFrames - 1);

    // A picture of the set has many colours; one taken with the camera off would be one flat colour.
    auto colours = [](const std::shared_ptr<engine::Picture>& picture) {
        std::set<std::uint32_t> seen;
        if (!picture || !picture->Texture()) return seen;
        const auto pixels = picture->Texture()->GetPixelsRGBA();
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 97) {
            seen.insert(pixels[i] | (pixels[i + 1] << 8) | (pixels[i + 2] << 16));
        }
        return seen;
    };
    EXPECT_GT(colours(photo).size(), 50u) << "the photo the retouch stage took";
    EXPECT_GT(colours(scene->finishing.retouchReference->ReferenceImage()->Picture()).size(), 50u) << "a preview";
}

TEST_F(AutoplayDriverTest, AScreenThatNeverLetsTheBotActStallsTheRunAfterSixtySecondsOfGameTime) {
    AutoplayDriver& driver = StartBot(AutoplayPolicy::Perfect, 1);
    ASSERT_GE(world->StepUntil([&] { return scene->game->Phase() == GamePhase::CharacterSelection; }, 600), 0);
    // The stage waits for Complete, but its buttons are gone: the bot sees nothing it can press.
    for (const auto& button : {scene->casting.previousButton, scene->casting.nextButton, scene->casting.completeButton}) {
        button->GetSceneObject()->SetActive(false);
    }
    const int frames = RunUntilFinished(4000);
    ASSERT_GE(frames, 0);
    EXPECT_GE(frames, static_cast<int>(AutoplayDriver::kStallSeconds * 60.0) - 2);
    EXPECT_EQ(driver.Outcome(), AutoplayOutcome::Stalled);
    EXPECT_EQ(driver.ExitCode(), AutoplayDriver::kExitStalled);
    EXPECT_NE(driver.Problem().find("level 1 stalled in the character selection phase: no stage progress for 60 s"), std::string::npos) << driver.Problem();
}

}  // namespace
}  // namespace Corvane::Covertake::App
