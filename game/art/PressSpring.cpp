#include "game/art/PressSpring.h"

#include "engine/platform/Time.h"
#include "engine/core/Transform.h"
#include "game/art/Motion.h"

namespace Corvane::Covertake {

void PressSpring::OnUpdate() {
    const bool held = _button->IsPressed() && _button->Interactable();
    const float dt = engine::Time::UnscaledDeltaTime();
    switch (_phase) {
        case Phase::Rest:
            if (!held) return;
            _restScale = GetTransform().LocalScale();
            _phase = Phase::Pressed;
            _from = 1.0f;
            _elapsed = 0.0f;
            break;
        case Phase::Pressed:
            // A quick tap still shows: the press goes all the way down before it springs back.
            if (held || _elapsed < Motion::kShortestPress) {
                _elapsed += dt;
            } else {
                _phase = Phase::Springing;
                _from = _factor;
                _elapsed = 0.0f;
            }
            break;
        case Phase::Springing:
            if (held) {  // pressed again before it settled: down from where it is
                _phase = Phase::Pressed;
                _from = _factor;
                _elapsed = 0.0f;
            } else {
                _elapsed += dt;
            }
            break;
    }
    if (_phase == Phase::Pressed) {
        Apply(Motion::PressDown(_from, _elapsed));
    } else {
        Apply(Motion::SpringBack(_from, _elapsed));
        if (_elapsed >= Motion::kSpringSettle) _phase = Phase::Rest;
    }
}

void PressSpring::OnDisable() {
    if (_phase == Phase::Rest) return;
    Apply(1.0f);
    _phase = Phase::Rest;
}

void PressSpring::Apply(float factor) {
    _factor = factor;
    GetTransform().LocalScale(_restScale * factor);
}

}  // namespace Corvane::Covertake
