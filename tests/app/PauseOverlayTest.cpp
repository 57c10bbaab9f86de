// The pause and settings overlay on the real game scene: Escape and the gear open it and stop game
// time and sound, Escape resumes, settings are stored under their own keys and read at the next
// start (keeping covers switches the keeper at once, unless the run keeps none), a progress reset
// asks first and keeps the settings and the install mark, Quit is handed to the app.

#include <gtest/gtest.h>

#include <optional>

#include "app/game/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Input.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Time.h"
#include "game/support/GamePause.h"
#include "tests/app/GameSceneHost.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Key;

glm::vec2 CentreOf(const engine::Component& control) {
    auto& rect = static_cast<engine::RectTransform&>(control.GetTransform());
    const auto corners = rect.WorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

class PauseOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<test::GameSceneHost>(540, 960);
        world = host->world.get();
        scene = host->scene.get();
        world->Step(30);  // the briefing is up
    }
    void Click(const engine::Component& control) {
        world->Click(CentreOf(control));
        world->Step();
    }
    PauseMenu& Menu() { return *scene->pause->menu; }

    std::unique_ptr<test::GameSceneHost> host;
    engine::test::TestWorld* world = nullptr;
    GameScene* scene = nullptr;
};

TEST_F(PauseOverlayTest, EscapeAndTheGearPauseTimeAndSoundAndEscapeResumes) {
    engine::Audio& audio = world->GetWorld().System<engine::Audio>();
    for (const char* way : {"Escape", "gear"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "Escape") {
            world->PressKey(Key::Escape);
        } else {
            Click(*scene->pause->gear);
        }
        world->Step();
        ASSERT_TRUE(Menu().IsOpen());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_TRUE(GamePaused()) << "the real-time interpolations hold too";
        EXPECT_TRUE(audio.Paused());
        const float gameTime = engine::Time::TimeSinceStart();
        const GamePhase phase = scene->game->Phase();
        // Taps and keys meant for the briefing do not reach it while paused.
        world->Click({270.0f, 300.0f});
        world->PressKey(Key::Space);
        world->Step(60);
        EXPECT_EQ(engine::Time::TimeSinceStart(), gameTime) << "game time stands still";
        EXPECT_EQ(scene->game->Phase(), phase);
        EXPECT_TRUE(Menu().IsOpen());
        world->PressKey(Key::Escape);
        world->Step();
        EXPECT_FALSE(Menu().IsOpen());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(GamePaused());
        EXPECT_FALSE(audio.Paused());
        world->Step(2);
        EXPECT_GT(engine::Time::TimeSinceStart(), gameTime);
    }
    // Losing the window's focus pauses too.
    scene->FocusLost();
    EXPECT_TRUE(Menu().IsOpen());
    Click(*scene->pause->resume);
    EXPECT_FALSE(Menu().IsOpen());
}

TEST_F(PauseOverlayTest, SettingsAreStoredUnderTheirOwnKeysAndComeBackAtTheNextStart) {
    world->PressKey(Key::Escape);
    world->Step();
    Click(*scene->pause->sound);
    Click(*scene->pause->fullscreen);
    EXPECT_FALSE(Menu().SoundOn());
    EXPECT_TRUE(world->GetWorld().System<engine::Audio>().Muted());
    EXPECT_EQ(world->Store().GetInt(kSoundOffKey), 1);
    EXPECT_EQ(world->Store().GetInt(kFullscreenKey), 1);
    EXPECT_EQ(scene->TakeRequests().fullscreen, std::optional<bool>(true)) << "the app is asked for fullscreen";

    // A new start on the same save reads them back: the sound stays off, fullscreen is asked for.
    const int soundOff = world->Store().GetInt(kSoundOffKey);
    const int fullscreen = world->Store().GetInt(kFullscreenKey);
    host.reset();
    {
        test::GameSceneHost restarted(540, 960, test::GameSceneHost::Covers::Off, [&](engine::test::TestWorld& fresh) {
            fresh.Store().SetInt(kSoundOffKey, soundOff);
            fresh.Store().SetInt(kFullscreenKey, fullscreen);
        });
        EXPECT_FALSE(restarted.scene->pause->menu->SoundOn());
        EXPECT_TRUE(restarted.world->GetWorld().System<engine::Audio>().Muted());
        EXPECT_TRUE(restarted.scene->pause->menu->FullscreenOn());
        EXPECT_EQ(restarted.scene->TakeRequests().fullscreen, std::optional<bool>(true));
    }
    test::GameSceneHost fresh(540, 960);
    EXPECT_TRUE(fresh.scene->pause->menu->SoundOn()) << "a save without the keys starts with sound";
    EXPECT_FALSE(fresh.scene->pause->menu->FullscreenOn());
}

// The settings and the reset go to the save of the game's world, whatever store the process has
// made current meanwhile.
TEST_F(PauseOverlayTest, SettingsAndTheResetUseTheWorldsSave) {
    engine::MemoryStore elsewhere;
    elsewhere.SetInt("LevelIndex", 7);
    engine::ScopedCurrentStore current(elsewhere);
    world->Store().SetInt("LevelIndex", 3);
    world->PressKey(Key::Escape);
    world->Step();
    Click(*scene->pause->sound);
    EXPECT_EQ(world->Store().GetInt(kSoundOffKey), 1);
    EXPECT_FALSE(elsewhere.HasKey(kSoundOffKey));
    Click(*scene->pause->reset);
    Click(*scene->pause->confirmYes);
    EXPECT_FALSE(world->Store().HasKey("LevelIndex"));
    EXPECT_EQ(elsewhere.GetInt("LevelIndex"), 7) << "another store is left alone";
}

TEST_F(PauseOverlayTest, ResetAsksFirstThenClearsProgressKeepsSettingsAndAsksForAFreshStart) {
    world->Store().SetInt("LevelIndex", 4);
    world->Store().SetInt("Money", 2500);
    world->Store().SetInt(kSoundOffKey, 1);
    world->Store().SetInt(kCoversOffKey, 1);
    world->Store().SetInt(Quillrun::AttributionObject::kInstallKey, 1);
    world->PressKey(Key::Escape);
    world->Step();
    Click(*scene->pause->reset);
    EXPECT_TRUE(Menu().IsConfirming());
    Click(*scene->pause->confirmNo);
    EXPECT_FALSE(Menu().IsConfirming());
    EXPECT_EQ(world->Store().GetInt("LevelIndex"), 4) << "No keeps everything";
    Click(*scene->pause->reset);
    world->PressKey(Key::Escape);  // Escape on the question is No
    world->Step();
    EXPECT_FALSE(Menu().IsConfirming());
    EXPECT_EQ(world->Store().GetInt("Money"), 2500);
    EXPECT_FALSE(scene->TakeRequests().restart);

    Click(*scene->pause->reset);
    Click(*scene->pause->confirmYes);
    EXPECT_EQ(world->Store().GetInt("LevelIndex"), 0);
    EXPECT_EQ(world->Store().GetInt("Money"), 0);
    EXPECT_FALSE(world->Store().HasKey("LevelIndex"));
    EXPECT_EQ(world->Store().GetInt(kSoundOffKey), 1) << "settings are not progress";
    EXPECT_EQ(world->Store().GetInt(kCoversOffKey), 1) << "settings are not progress";
    EXPECT_TRUE(world->Store().HasKey(Quillrun::AttributionObject::kInstallKey)) << "a reset is not a new installation";
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(GamePaused()) << "the fresh start is not held by the pause";
    EXPECT_TRUE(scene->TakeRequests().restart);
    EXPECT_FALSE(scene->TakeRequests().restart) << "asked once";
}

// Keeping covers as stored (or not stored) and as the run allows it: the keeper follows the setting
// from the start, a tap on the pill switches the keeper at once and stores the choice, a second tap
// switches it back. A run that keeps no covers whatever is stored shows the pill off and greyed out,
// and a tap on it neither keeps covers nor touches what is stored.
TEST(PauseOverlayCovers, KeepCoversFollowsTheStoredSettingAndTheRun) {
    using Covers = test::GameSceneHost::Covers;
    struct Case {
        const char* name;
        Covers run;
        std::optional<int> stored;  // kCoversOffKey before the start
        bool available;
        bool keepingAtStart;
    };
    for (const Case c : {Case{"nothing stored", Covers::Kept, std::nullopt, true, true},
                         Case{"stored off", Covers::Kept, 1, true, false},
                         Case{"stored on", Covers::Kept, 0, true, true},
                         Case{"a run without covers, nothing stored", Covers::Off, std::nullopt, false, false},
                         Case{"a run without covers, stored on", Covers::Off, 0, false, false}}) {
        SCOPED_TRACE(c.name);
        test::GameSceneHost host(540, 960, c.run, [&](engine::test::TestWorld& fresh) {
            if (c.stored) fresh.Store().SetInt(kCoversOffKey, *c.stored);
        });
        engine::test::TestWorld& world = *host.world;
        world.Step(30);
        CoverKeeper& keeper = *host.scene->coverKeeper;
        engine::Button& pill = *host.scene->pause->covers;
        const engine::Label& label = *pill.GetSceneObject()->GetComponentInChildren<engine::Label>(engine::InactiveObjects::Include);
        EXPECT_EQ(keeper.Keeping(), c.keepingAtStart);
        EXPECT_EQ(pill.Interactable(), c.available);
        EXPECT_EQ(label.Text(), c.keepingAtStart ? "KEEP COVERS: ON" : "KEEP COVERS: OFF");

        world.PressKey(Key::Escape);
        world.Step();
        for (int tap = 1; tap <= 2; ++tap) {
            SCOPED_TRACE("tap " + std::to_string(tap));
            world.Click(CentreOf(pill));
            world.Step();
            const bool switched = c.available && tap == 1;
            EXPECT_EQ(keeper.Keeping(), switched ? !c.keepingAtStart : c.keepingAtStart);
            EXPECT_EQ(label.Text(), keeper.Keeping() ? "KEEP COVERS: ON" : "KEEP COVERS: OFF");
            if (c.available) {
                EXPECT_EQ(world.Store().GetInt(kCoversOffKey), keeper.Keeping() ? 0 : 1);
            } else {
                EXPECT_EQ(world.Store().HasKey(kCoversOffKey), c.stored.has_value()) << "what is stored is left alone";
                EXPECT_EQ(world.Store().GetInt(kCoversOffKey), c.stored.value_or(0));
            }
        }
    }
}

TEST_F(PauseOverlayTest, QuitIsHandedToTheApp) {
    world->PressKey(Key::Escape);
    world->Step();
    EXPECT_FALSE(scene->TakeRequests().quit);
    Click(*scene->pause->quit);
    EXPECT_TRUE(scene->TakeRequests().quit);
}

}  // namespace
}  // namespace Corvane::Covertake::App
