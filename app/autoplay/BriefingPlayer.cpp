#include "app/autoplay/StagePlayers.h"

#include "app/game/GameScene.h"

namespace Corvane::Covertake::App {

void BriefingPlayer::Play(PlayerHand& hand) {
    if (!Shown(*_scene.boss.bossStart)) return;
    hand.Tap(ReferencePoint(540.0f, 1100.0f));
}

void EndingPlayer::Play(PlayerHand& hand) {
    const engine::Button& take = *_scene.boss.take;
    if (_taken || !Shown(take) || !take.Interactable()) return;
    hand.Shot("verdict");
    _taken = hand.TapButton(take);
}

}  // namespace Corvane::Covertake::App
