#include "game/art/BossIdle.h"

#include "engine/platform/Time.h"
#include "engine/render/Picture.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Motion.h"

namespace Corvane::Covertake {

void BossIdle::AfterConfigure() {
    if (IsLive()) OnEnable();
}

void BossIdle::OnEnable() {
    if (!_torso || !_head) return;  // added to a live object: configured next
    _torsoRest = _torso->LocalScale();
    _headRest = _head->GetRectTransform().AnchoredPosition();
    _eyesOpen = _head->Picture();
    _elapsed = 0.0f;
    Pose(0.0f);
}

void BossIdle::OnUpdate() {
    if (!_torso || !_head) return;
    _elapsed += engine::Time::DeltaTime();
    Pose(_elapsed);
}

void BossIdle::OnDisable() {
    if (!_torso || !_head) return;
    _torso->LocalScale(_torsoRest);
    _head->GetRectTransform().AnchoredPosition(_headRest);
    if (_shut) _head->Picture(_eyesOpen);
    _shut = false;
}

void BossIdle::Pose(float time) {
    const float breath = Motion::BreathAt(time);
    _torso->LocalScale(_torsoRest * glm::vec3(1.0f + _breathScale.x * breath, 1.0f + _breathScale.y * breath, 1.0f));
    // The head sits on the shoulders: it rises as far as the torso grows up to them (the torso's pivot
    // is at its lower edge).
    const float rise = _torso->Size().y * _torsoRest.y * _breathScale.y * _shoulders;
    _head->GetRectTransform().AnchoredPosition(_headRest + glm::vec2(0.0f, rise * breath));
    const bool shut = Motion::EyesShutAt(time);
    if (shut != _shut) {
        _head->Picture(shut ? _eyesShut : _eyesOpen);
        _shut = shut;
    }
}

}  // namespace Corvane::Covertake
