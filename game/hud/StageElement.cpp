#include "game/hud/StageElement.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Scalar.h"
#include "game/support/CoroutineUtility.h"

namespace Corvane::Covertake {

using Stagecraft::Common::CoroutineUtility;

namespace {
constexpr float kInProgressScale = 1.3f;
constexpr float kPulseScale = 1.3f;
}  // namespace

void StageElement::OnCreate() { _normalColor = _bgImage->Color(); }

void StageElement::Initalize(std::shared_ptr<engine::Picture> standarIcon) {
    _standartIcon = std::move(standarIcon);
    _mainImage->Picture(_standartIcon);
}

engine::Routine StageElement::SetSuccess(bool isSucces) {
    const float largeSize = kPulseScale;
    co_yield CoroutineUtility::LerpCoroutine(
        [this, largeSize](float t) { GetTransform().LocalScale(glm::vec3(engine::Lerp(1.0f, largeSize, t))); }, 0.4f);
    _successImage->GetSceneObject()->SetActive(isSucces);
    co_yield CoroutineUtility::LerpCoroutine(
        [this, largeSize](float t) { GetTransform().LocalScale(glm::vec3(engine::Lerp(largeSize, 1.0f, t))); }, 0.2f);
}

bool StageElement::IsPassed() const { return _passedImage->GetSceneObject()->ActiveSelf(); }

void StageElement::IsPassed(bool value) { _passedImage->GetSceneObject()->SetActive(value); }

bool StageElement::IsSuccess() const { return _successImage->GetSceneObject()->ActiveSelf(); }

void StageElement::IsSuccess(bool value) { StartRoutine(SetSuccess(value)); }

void StageElement::IsInProgress(bool value) {
    _bgImage->Color(value ? _selectedColor : _normalColor);
    GetTransform().LocalScale(glm::vec3(value ? kInProgressScale : 1.0f));
    _isInProgress = value;
}

}  // namespace Corvane::Covertake
