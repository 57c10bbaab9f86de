#include "engine/ui/Button.h"

namespace engine {

void Button::Interactable(bool value) {
    _interactable = value;
    if (!value) _pressed = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!_interactable) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!_interactable || !IsLive()) return;
    OnClick.Invoke();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* graphic = _targetGraphic.Get();
    if (!graphic) return;
    if (!_interactable) {
        graphic->Tint(_disabledTint);
    } else if (_pressed) {
        graphic->Tint(_pressedTint);
    } else {
        graphic->Tint(_normalTint);
    }
}

}  // namespace engine
