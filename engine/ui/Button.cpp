#include "engine/ui/Button.h"

namespace engine {

void Button::Configure(const Setup& setup) {
    _setup = setup;
    ApplyTint();
}

void Button::Interactable(bool value) {
    _setup.interactable = value;
    if (!value) _pressed = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!_setup.interactable) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!_setup.interactable || !IsLive()) return;
    OnClick.Invoke();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* graphic = _setup.targetGraphic.Get();
    if (!graphic) return;
    if (!_setup.interactable) {
        graphic->Tint(_setup.disabledTint);
    } else if (_pressed) {
        graphic->Tint(_setup.pressedTint);
    } else {
        graphic->Tint(_setup.normalTint);
    }
}

}  // namespace engine
