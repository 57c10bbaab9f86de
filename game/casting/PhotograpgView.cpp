#include "game/casting/PhotograpgView.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "game/support/CoroutineUtility.h"

namespace Corvane::Covertake {
namespace {

void SetAlpha(engine::Image& image, float alpha) {
    engine::Color color = image.Color();
    color.a = alpha;
    image.Color(color);
}

}  // namespace

void PhotograpgView::SetReference(std::shared_ptr<engine::Picture> sprite) {
    _referenceFrame->SetupReferecne(std::move(sprite));
}

engine::Routine PhotograpgView::Flash(std::shared_ptr<engine::Picture> screenSprite) {
    SetAlpha(*_flashImage, 0.0f);
    // The flash keeps its authored red, green and blue; only its alpha rises.
    const engine::Ref<engine::Image> flash = _flashImage;
    co_yield Stagecraft::Common::CoroutineUtility::LerpCoroutine(
        [flash](float t) {
            if (flash) SetAlpha(*flash, t);
        },
        kFlashRise);

    _screenShootImage->Picture(std::move(screenSprite));
    SetAlpha(*_flashImage, 0.0f);
    _screenShootImage->GetSceneObject()->SetActive(true);
    co_yield engine::Seconds(kPhotoShown);
    _screenShootImage->GetSceneObject()->SetActive(false);
    SetAlpha(*_flashImage, 0.0f);
}

}  // namespace Corvane::Covertake
