#include "game/hud/StageElement.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Scalar.h"
#include "engine/ui/UiTween.h"
#include "game/support/CoroutineUtility.h"

namespace Corvane::Covertake {

using Stagecraft::Common::CoroutineUtility;

namespace {
constexpr float kInProgressScale = 1.3f;
constexpr float kPulseScale = 1.3f;
constexpr float kStampScale = 1.8f;
constexpr float kStampTime = 0.25f;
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
    Mark(isSucces);
    co_yield CoroutineUtility::LerpCoroutine(
        [this, largeSize](float t) { GetTransform().LocalScale(glm::vec3(engine::Lerp(largeSize, 1.0f, t))); }, 0.2f);
}

void StageElement::Mark(bool isRight) {
    _successImage->GetSceneObject()->SetActive(isRight);
    if (_wrongImage) _wrongImage->GetSceneObject()->SetActive(!isRight);
}

engine::Routine StageElement::Stamp(bool isRight) {
    Mark(isRight);
    engine::Ref<engine::Image> badge = isRight || !_wrongImage ? _successImage : _wrongImage;
    badge->GetTransform().LocalScale(glm::vec3(kStampScale));
    co_yield CoroutineUtility::LerpCoroutine(
        [badge](float t) {
            const float eased = engine::Evaluate(engine::Ease::OutCubic, t);
            if (badge) badge->GetTransform().LocalScale(glm::vec3(engine::Lerp(kStampScale, 1.0f, eased)));
        },
        kStampTime);
}

bool StageElement::IsWrong() const { return _wrongImage && _wrongImage->GetSceneObject()->ActiveSelf(); }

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
