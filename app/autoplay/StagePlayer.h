#pragma once
// The autoplay bot's stage players: one small player per stage, each deciding its next gesture from
// what the stage shows and from the stage's own rule functions. A player acts only through its hand
// (the driver's scripted pointer and the policy's dice); the driver keeps observing, the policy,
// shots and the report.

#include <cstddef>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "game/flow/GameService.h"

namespace engine {
class Button;
class Component;
class RectTransform;
class SceneObject;
class World;
}  // namespace engine

namespace Corvane::Covertake {
class ShootingModel;
class TutorialPointer;
}  // namespace Corvane::Covertake

namespace Corvane::Covertake::App {

struct GameScene;

// What a player may do. Every gesture but the queued ones is followed by a human pause (jittered under
// the random policy) before the player is asked again.
class PlayerHand {
public:
    static constexpr double kGestureGap = 0.25;  // the pause after a gesture
    static constexpr int kTapFrames = 3;         // a tap is down for a few frames

    virtual ~PlayerHand() = default;

    // A press held for `frames` at a screen point, then a pause of `pause` seconds.
    virtual void Hold(glm::vec2 at, int frames, double pause = kGestureGap) = 0;
    void Tap(glm::vec2 at) { Hold(at, kTapFrames); }
    // A tap at the button's centre; false (and nothing done) when it cannot be pressed now. The
    // random policy double-taps now and then.
    virtual bool TapButton(const engine::Button& button) = 0;
    virtual void Drag(glm::vec2 from, glm::vec2 to, int frames) = 0;
    // Queued after the gesture just given, with no pause of their own: a second short press two
    // frames on, a drag across the set.
    virtual void PressAgain(glm::vec2 at) = 0;
    virtual void SwipeAlong(glm::vec2 from, glm::vec2 to, int frames) = 0;

    virtual bool IsNewcomer() const = 0;
    virtual bool IsRandom() const = 0;
    virtual bool Chance(double probability) = 0;
    // One of `count` (> 0) picked by the random policy's generator.
    virtual std::size_t Pick(std::size_t count) = 0;

    virtual double StageSeconds() const = 0;  // game seconds since the stage's phase began
    virtual int Presses() const = 0;          // buttons pressed in this stage
    virtual void Shot(const std::string& name) = 0;
};

class StagePlayer {
public:
    virtual ~StagePlayer() = default;
    // Called while the stage's phase is on and the hand is free: give at most one gesture.
    virtual void Play(PlayerHand& hand) = 0;
};

// The player for a phase (null where the phase plays on its own). `wantRight` is the policy's choice
// for this stage; a player may turn to the right play where the stage allows nothing else.
std::unique_ptr<StagePlayer> MakeStagePlayer(GamePhase phase, GameScene& scene, engine::World& world, bool wantRight);

// ---- What the players share ----------------------------------------------------------------------

bool Shown(const engine::SceneObject& object);
bool Shown(const engine::Component& component);
engine::RectTransform* RectOf(const engine::Component& component);
glm::vec2 CenterOf(const engine::Component& component);
// A point of the portrait reference (1080x1920, origin top left) on the screen (pixels, origin
// bottom left), for the column centred on the screen.
glm::vec2 ReferencePoint(float x, float yFromTop);
// The hand of an active tutorial hint under `root`, or null.
TutorialPointer* ActiveHand(const engine::Component& root);
// The model on the set: the one shooting model at the scene root.
ShootingModel* ModelOnSet(engine::World& world);

}  // namespace Corvane::Covertake::App
