#include "app/autoplay/StagePlayers.h"

#include "app/game/GameScene.h"

namespace Corvane::Covertake::App {

void BriefingPlayer::Play(PlayerHand& hand) {
    if (!Shown(*_scene.boss.bossStart)) return;
    hand.Tap(ReferencePoint(540.0f, 1100.0f));
}

void EndingPlayer::Play(PlayerHand& hand) {
    const engine::Button& take = *_scene.boss.take;
    if (_taken) {
        // Halfway through the count of the reward into the money.
        if (!_countShot && hand.StageSeconds() - _takenAt >= 1.0) {
            _countShot = true;
            hand.Shot("money");
        }
        return;
    }
    if (!Shown(take) || !take.Interactable()) return;
    hand.Shot("verdict");
    _taken = hand.TapButton(take);
    _takenAt = hand.StageSeconds();
}

}  // namespace Corvane::Covertake::App
