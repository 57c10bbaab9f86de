// Level 1 played with the keyboard only: Space and Enter for each screen's main action, Left and
// Right on the carousel, through the same UI events a tap gives. The pointer never moves.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game/GameScene.h"
#include "engine/platform/Input.h"
#include "tests/app/GameSceneHost.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Key;

TEST(KeysOnlyTest, LevelOneIsPlayedToItsEndWithKeysAlone) {
    test::GameSceneHost host(540, 960);
    engine::test::TestWorld& world = *host.world;
    GameScene& scene = *host.scene;
    std::map<GamePhase, int> keysPerPhase;
    bool carouselMoved = false;
    const auto press = [&](Key key) {
        world.PressKey(key);
        ++keysPerPhase[scene.game->Phase()];
    };
    for (int frame = 0; frame < 4000 && world.Store().GetInt("LevelIndex") == 0; ++frame) {
        // A key every half second, so each screen has settled in between.
        if (frame % 30 != 29) {
            world.Step();
            continue;
        }
        switch (scene.game->Phase()) {
            case GamePhase::CharacterSelection:
                // The tutorial asks for the next model before DONE takes.
                if (!carouselMoved) {
                    const int before = scene.casting.selector->SelectedModelIndex();
                    press(Key::Right);
                    world.Step(30);
                    carouselMoved = scene.casting.selector->SelectedModelIndex() != before;
                    EXPECT_TRUE(carouselMoved) << "Right moves the carousel";
                } else {
                    press(Key::Enter);
                }
                break;
            default: press(Key::Space); break;
        }
    }
    EXPECT_EQ(world.Store().GetInt("LevelIndex"), 1) << "level 1 was not finished with keys";
    EXPECT_GT(world.Store().GetInt("Money"), 0);
    for (GamePhase phase : {GamePhase::Introduction, GamePhase::CharacterSelection, GamePhase::Photograph, GamePhase::Ending}) {
        EXPECT_GT(keysPerPhase[phase], 0) << GamePhaseName(phase);
    }
    EXPECT_EQ(world.Logs().CountErrors(), 0);
}

}  // namespace
}  // namespace Corvane::Covertake::App
