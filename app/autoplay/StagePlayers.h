#pragma once
// One player per stage, in play order. Each reads only its stage (its view, its record and the
// stage's own rule functions) and plays through the hand.

#include "app/autoplay/StagePlayer.h"
#include "game/camera/ZoomService.h"

namespace Corvane::Covertake::App {

// The boss's briefing: it goes on a press anywhere; a player taps the middle of it.
class BriefingPlayer : public StagePlayer {
public:
    explicit BriefingPlayer(GameScene& scene) : _scene(scene) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
};

// The casting carousel: Next until the wanted model shows, then Complete.
class CharacterSelectionPlayer : public StagePlayer {
public:
    CharacterSelectionPlayer(GameScene& scene, bool wantRight) : _scene(scene), _wantRight(wantRight) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
    bool _wantRight;
};

// The zoom buttons held until the share reaches the framing's own share (the stage's
// ZoomLevelToPercentage), then Complete once the stage reads the share as the wanted framing.
class ZoomPlayer : public StagePlayer {
public:
    ZoomPlayer(ZoomService& stage, bool wantRight) : _stage(stage), _wantRight(wantRight) {}
    void Play(PlayerHand& hand) override;

private:
    ZoomService& _stage;
    bool _wantRight;
};

// The shutter pressed while the pose is inside (or outside) its windows.
class PhotographPlayer : public StagePlayer {
public:
    PhotographPlayer(GameScene& scene, engine::World& world, bool wantRight)
        : _scene(scene), _world(world), _wantRight(wantRight) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
    engine::World& _world;
    bool _wantRight;
    bool _pressed = false;
    float _lastFraction = -1.0f;  // the pose's loop fraction seen last frame
    float _fractionStep = 0.0f;   // how far it moved in one frame
};

// The backdrop colour matching the level's (or another), then Complete.
class BackgroundPlayer : public StagePlayer {
public:
    BackgroundPlayer(GameScene& scene, bool wantRight) : _scene(scene), _wantRight(wantRight) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
    bool _wantRight;
};

// The retouch preview the stage calls right (or another), then Done.
class RetouchPlayer : public StagePlayer {
public:
    RetouchPlayer(GameScene& scene, bool wantRight) : _scene(scene), _wantRight(wantRight) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
    bool _wantRight;
    int _pickedIndex = -1;  // the preview tapped last
};

// The cover's texts dragged from the tray onto the cover, then Next.
class TextPlayer : public StagePlayer {
public:
    explicit TextPlayer(GameScene& scene) : _scene(scene) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
};

// The verdict: a shot of it, then the reward taken.
class EndingPlayer : public StagePlayer {
public:
    explicit EndingPlayer(GameScene& scene) : _scene(scene) {}
    void Play(PlayerHand& hand) override;

private:
    GameScene& _scene;
    bool _taken = false;
};

}  // namespace Corvane::Covertake::App
