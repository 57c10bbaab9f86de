#pragma once
// The autoplay bot: plays the game scene through scripted pointer input only, as a new player who
// follows the hints would. It watches what the loop is doing and writes taps, holds and drags aimed
// at the real screens' elements into a PointerScript, then waits for the screen to answer:
//   briefing        a tap anywhere, after a moment to read it
//   casting         Next until the wanted gender stands at the centre, then Done
//   zoom            a hold on zoom in (or out) until the framing matches, then Done
//   photograph      a tap while the pose is inside one of its windows
//   backdrop        a tap on the colour of the level, then Done
//   retouch         a tap on the level's look, then Done
//   cover           a title and three subtitles dragged onto the cover, then Next
//   verdict         Take
// Screen points come from the elements' rects, so it plays at any window size.

#include "app/game/GameScene.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/platform/PointerScript.h"

namespace Corvane::Covertake::App {

class AutoPlayer final : public engine::Component {
public:
    // Plays `scene` by writing to `script` (borrowed; the caller plays it into the world's input).
    void Attach(GameScene* scene, engine::PointerScript* script) {
        _scene = scene;
        _script = script;
    }
    // Levels whose verdict the bot has collected.
    int LevelsPlayed() const { return _levelsPlayed; }

protected:
    void OnStart() override;

private:
    engine::Task<void> Play();
    engine::Task<void> Frames(int count);
    // Waits until the script has played out, then `count` frames more.
    engine::Task<void> Settle(int count = 10);
    engine::Task<void> WaitUntilPhaseLeaves(GamePhase phase);
    engine::Task<void> Briefing();
    engine::Task<void> Casting();
    engine::Task<void> Zoom();
    engine::Task<void> Photograph();
    engine::Task<void> Backdrop();
    engine::Task<void> Retouch();
    engine::Task<void> Cover();
    engine::Task<void> Verdict();
    void Tap(engine::RectTransform& element);

    GameScene* _scene = nullptr;
    engine::PointerScript* _script = nullptr;
    int _levelsPlayed = 0;
};

// The autoplay bot as a scene: the game scene, played by the bot ("--scene autoplay").
struct AutoPlayScene final : SceneValue {
    ~AutoPlayScene() override;
    std::unique_ptr<GameScene> game;
    engine::PointerScript script;
    engine::Ref<AutoPlayer> player;
    engine::World* world = nullptr;
};

// Adds the bot to a built game scene, writing to `script`.
AutoPlayer* AddAutoPlayer(engine::Compose& ui, GameScene& scene, engine::PointerScript& script);

}  // namespace Corvane::Covertake::App
