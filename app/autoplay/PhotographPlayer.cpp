#include <algorithm>
#include <cmath>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/core/SceneObject.h"
#include "game/studio/ShootingModel.h"

namespace Corvane::Covertake::App {
namespace {
constexpr double kShutterGiveUp = 20.0;  // the wanted moment never came: shoot anyway
}  // namespace

void PhotographPlayer::Play(PlayerHand& hand) {
    PhotographService& stage = *_scene.casting.photograph;
    const engine::Ref<AnimationData> pose = stage.Data().AnimationData();
    if (!Shown(stage) || !pose || _pressed) return;
    ShootingModel* model = ModelOnSet(_world);
    if (!model || !model->Animator()) return;
    const engine::AnimationController& animator = *model->Animator();
    const glm::vec2 shutter = ReferencePoint(540.0f, 1000.0f);
    auto press = [&] {
        _pressed = true;
        hand.Tap(shutter);
        if (hand.IsRandom() && hand.Chance(0.2)) hand.PressAgain(shutter);  // a second, late press
    };
    if (hand.StageSeconds() > kShutterGiveUp) {
        press();
        return;
    }
    if (hand.IsNewcomer()) {
        // A tutorial run lights the markers while the pose is in its window; afterwards there is no hint.
        const bool tutorial = stage._isNeedShowTutorial();
        const auto& markers = _scene.casting.poseMarkers;
        const bool lit = std::any_of(markers.begin(), markers.end(), [](const auto& m) { return m && m->ActiveInHierarchy(); });
        if (lit || (!tutorial && hand.StageSeconds() > 1.5)) press();
        return;
    }
    if (animator.CurrentStateName() != pose->TransitionTriggerName()) {
        _lastFraction = -1.0f;
        return;
    }
    const float fraction = std::fmod(animator.CurrentStateSample(0).normalizedTime, 1.0f);
    if (_lastFraction >= 0.0f && fraction > _lastFraction) _fractionStep = fraction - _lastFraction;
    _lastFraction = fraction;
    const float step = _fractionStep;
    if (step <= 0.0f || fraction - 2.0f * step < 0.0f) return;
    // The stage judges the sample taken a frame before the press: the pose must be on the wanted side
    // of its windows now and for the two frames before.
    const bool in = pose->IsMatch(fraction) && pose->IsMatch(fraction - step) && pose->IsMatch(fraction - 2.0f * step);
    const bool out = !pose->IsMatch(fraction) && !pose->IsMatch(fraction - step) && !pose->IsMatch(fraction - 2.0f * step);
    if (_wantRight ? in : out) press();
}

}  // namespace Corvane::Covertake::App
