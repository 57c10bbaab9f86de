#pragma once
// Button: a click target with a visible state. A click is a press and a release over the same
// button (see EventSystem.h). While not interactable it ignores presses and clicks, shows its
// disabled tint, and still blocks the pointer from whatever lies behind it.
//
// The look is a tint on the target graphic (Graphic::Tint), so the colour the game gives the graphic
// is kept: normal, pressed while the pointer is held after a press on the button, disabled.

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button final : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
    ENGINE_FIELDS((Optional, Ref<Graphic>, _targetGraphic),  // tinted; usually the button's own image
                  (Optional, engine::Color, _normalTint, engine::Color::kWhite),
                  (Optional, engine::Color, _pressedTint, 0.78f, 0.78f, 0.78f, 1.0f),
                  (Optional, engine::Color, _disabledTint, 0.6f, 0.6f, 0.6f, 0.5f),
                  (Optional, bool, _interactable, true))

public:
    // Click listeners: OnClick.Add(handler), OnClick.RemoveAll(). Added at run time, so a clone of the
    // button starts without them.
    Event<> OnClick;

    bool Interactable() const { return _interactable; }
    void Interactable(bool value);
    bool IsPressed() const { return _pressed; }
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

protected:
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

private:
    void AfterConfigure() { ApplyTint(); }
    void ApplyTint();

    bool _pressed = false;
};

}  // namespace engine
