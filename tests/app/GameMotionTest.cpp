// The game's motion on the real game scene, level 1 played by the perfect bot: the briefing's boss
// breathes and blinks while he waits, the photo's flash kicks the camera and lets it go back exactly
// where it was, and the delighted verdict throws its confetti, which is gone again a moment later.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTween.h"
#include "game/art/BossIdle.h"
#include "game/art/ConfettiBurst.h"
#include "tests/app/GameSceneHost.h"

namespace Corvane::Covertake::App {
namespace {

TEST(GameMotionTest, LevelOneBreathesKicksAndThrowsConfetti) {
    test::GameSceneHost host(540, 960);
    engine::test::TestWorld& world = *host.world;
    GameScene& scene = *host.scene;
    AutoplayDriver bot(world.GetWorld(), scene, nullptr, AutoplaySettings{AutoplayPolicy::Perfect, 1, {}, 1});
    // The bot waits at the briefing five seconds before its tap, as a player reading it would.
    int introduction = 0;
    world.GetWorld().Driver([&] {
        if (scene.game->Phase() == GamePhase::Introduction && ++introduction < 300) return;
        bot.Frame();
    });

    BossIdle* idle = scene.boss.bossStart->GetSceneObject()->GetComponentInChildren<BossIdle>(engine::InactiveObjects::Include);
    ConfettiBurst* confetti = scene.boss.bossEnd->GetSceneObject()->GetComponentInChildren<ConfettiBurst>(engine::InactiveObjects::Include);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(confetti, nullptr);
    engine::Camera& camera = *scene.rig->Camera();
    const float restView = camera.FieldOfView();
    engine::Transform* torso = nullptr;
    for (engine::Transform* child : idle->GetTransform().Children()) {
        if (child->GetSceneObject()->Name() == "Torso") torso = child;
    }
    ASSERT_NE(torso, nullptr);

    float smallestTorso = 2.0f, largestTorso = 0.0f, narrowestView = restView;
    int briefingFrames = 0, blinkFrames = 0, burstFrames = 0, flashFrame = -1, frame = 0;
    bool viewAtRestAfterPhoto = false, confettiGone = false;
    GamePhase previous = GamePhase::NotStarted;
    for (; frame < 5000 && !bot.Finished(); ++frame) {
        world.Step();
        const GamePhase phase = scene.game->Phase();
        if (phase == GamePhase::Introduction && idle->IsLive()) {
            ++briefingFrames;
            smallestTorso = std::min(smallestTorso, torso->LocalScale().y);
            largestTorso = std::max(largestTorso, torso->LocalScale().y);
            blinkFrames += idle->EyesShut() ? 1 : 0;
        }
        if (phase == GamePhase::Photograph && flashFrame < 0 && scene.casting.photographView->FlashImage()->Color().a > 0.0f) flashFrame = frame;
        if (flashFrame >= 0) narrowestView = std::min(narrowestView, camera.FieldOfView());
        if (previous == GamePhase::Photograph && phase != GamePhase::Photograph) viewAtRestAfterPhoto = camera.FieldOfView() == restView;
        if (confetti->IsBursting() && confetti->IsLive()) ++burstFrames;
        if (burstFrames > 0 && !confetti->IsBursting()) confettiGone = true;
        previous = phase;
    }
    ASSERT_TRUE(bot.Finished()) << bot.Report();
    EXPECT_EQ(bot.ExitCode(), 0);

    ASSERT_GT(briefingFrames, 290);
    EXPECT_GT(largestTorso - smallestTorso, 0.02f) << "he breathes";
    EXPECT_GT(blinkFrames, 0) << "he blinks";
    EXPECT_LT(blinkFrames, briefingFrames / 5);

    ASSERT_GE(flashFrame, 0) << "the photo was taken";
    EXPECT_LT(narrowestView, restView * 0.97f) << "the flash kicks the camera";
    EXPECT_TRUE(viewAtRestAfterPhoto) << "and lets it go exactly where it was";

    EXPECT_GT(burstFrames, 60) << "the delighted verdict throws confetti";
    EXPECT_TRUE(confettiGone) << "which is over before the player takes the reward";
    EXPECT_EQ(world.Logs().CountErrors(), 0);
    world.GetWorld().Driver({});
}

// The pause menu's card enters like any card, though the game's time stands still behind it.
TEST(GameMotionTest, ThePauseMenuEntersWhileTheGameIsFrozen) {
    test::GameSceneHost host(540, 960);
    engine::test::TestWorld& world = *host.world;
    GameScene& scene = *host.scene;
    world.Step(5);
    scene.pause->menu->Open();
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    auto* entrance = scene.pause->menu->GetSceneObject()->GetComponentInChildren<engine::UiTween>();
    ASSERT_NE(entrance, nullptr);
    world.Step(2);
    EXPECT_GT(entrance->CurrentAlpha(), 0.0f);
    EXPECT_LT(entrance->CurrentAlpha(), 1.0f) << "still on its way in";
    world.Step(20);
    EXPECT_FALSE(entrance->IsPlaying());
    EXPECT_EQ(entrance->CurrentAlpha(), 1.0f);
    EXPECT_EQ(entrance->GetTransform().LocalScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace Corvane::Covertake::App
