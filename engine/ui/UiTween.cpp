#include "engine/ui/UiTween.h"

#include "engine/math/Scalar.h"
#include "engine/platform/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutBack: {
            constexpr float kOvershoot = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
        }
    }
    return t;
}

void UiTween::Play() {
    if (_playing) Apply(1.0f);  // back to rest before taking the rest pose again
    RectTransform* rect = AsRectTransform(GetTransform());
    _restPosition = rect ? rect->AnchoredPosition() : glm::vec2(GetTransform().LocalPosition());
    _restScale = GetTransform().LocalScale();
    _elapsed = 0.0f;
    _playing = true;
    Apply(0.0f);
}

void UiTween::OnDisable() {
    if (!_playing) return;
    Apply(1.0f);
    _playing = false;
}

void UiTween::OnUpdate() {
    if (!_playing) return;
    _elapsed += _unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const float t = _duration > 0.0f ? (_elapsed - _delay) / _duration : 1.0f;
    if (_elapsed >= _delay + _duration) {
        Apply(1.0f);
        _playing = false;
        return;
    }
    Apply(Evaluate(_ease, t));
}

void UiTween::Apply(float eased) {
    // Only what is animated is written, so a tween that only fades leaves positions to layout.
    const float k = 1.0f - eased;  // share of the "from" state still left
    if (_fromOffset != glm::vec2(0.0f)) {
        const glm::vec2 position = _restPosition + _fromOffset * k;
        if (RectTransform* rect = AsRectTransform(GetTransform())) {
            rect->AnchoredPosition(position);
        } else {
            const glm::vec3 local = GetTransform().LocalPosition();
            GetTransform().LocalPosition({position, local.z});
        }
    }
    if (_fromScale != 1.0f) GetTransform().LocalScale(_restScale * (1.0f + (_fromScale - 1.0f) * k));
    _alpha = eased >= 1.0f ? 1.0f : _fromAlpha + (1.0f - _fromAlpha) * Clamp01(eased);
}

}  // namespace engine
