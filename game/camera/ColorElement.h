#pragma once
// ColorElement: one round colour button of the background stage. It stands for one palette entry,
// shows its button colour, and carries the tutorial hand drawn on it. The selection is shown, and
// read back, only through the button's scale (1.3 selected, 1 otherwise).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/records/Background.h"

namespace Corvane::Covertake {

class ColorElement final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Button>, _button),
                  (Required, engine::Ref<engine::Image>, _mainImage),
                  (Required, engine::Ref<engine::SceneObject>, _tutorialHand))

public:
    static constexpr float kSelectedScale = 1.3f;

    // Raised with the element itself on each click of its button.
    engine::Event<ColorElement*> Clicked;

    // Background = backGround; the main image shows its button colour.
    void Initialize(struct Background backGround);

    const struct Background& Background() const { return _background; }
    void Background(struct Background value) { _background = std::move(value); }

    bool IsTutorialEnabled() const;
    void IsTutorialEnabled(bool value);
    // Whether the local scale equals (1.3, 1.3, 1) (squared distance below 1e-10).
    bool IsSelected() const;
    void IsSelected(bool value);
    bool IsInteractable() const;
    void IsInteractable(bool value);

    const engine::Ref<engine::Button>& Button() const { return _button; }

protected:
    void OnCreate() override;

private:
    struct Background _background;
};

}  // namespace Corvane::Covertake
