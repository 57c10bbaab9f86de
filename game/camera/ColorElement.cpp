#include "game/camera/ColorElement.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace Corvane::Covertake {

namespace {
constexpr glm::vec3 kSelected{ColorElement::kSelectedScale, ColorElement::kSelectedScale, 1.0f};
constexpr glm::vec3 kNormal{1.0f, 1.0f, 1.0f};
}  // namespace

void ColorElement::OnCreate() {
    _button->OnClick.Add([this] { Clicked.Invoke(this); });
}

void ColorElement::Initialize(struct Background backGround) {
    _background = std::move(backGround);
    _mainImage->Color(_background.ButtonColor);
}

bool ColorElement::IsTutorialEnabled() const { return _tutorialHand->ActiveSelf(); }

void ColorElement::IsTutorialEnabled(bool value) { _tutorialHand->SetActive(value); }

bool ColorElement::IsSelected() const { return engine::Equal(GetTransform().LocalScale(), kSelected); }

void ColorElement::IsSelected(bool value) { GetTransform().LocalScale(value ? kSelected : kNormal); }

bool ColorElement::IsInteractable() const { return _button->Interactable(); }

void ColorElement::IsInteractable(bool value) { _button->Interactable(value); }

}  // namespace Corvane::Covertake
