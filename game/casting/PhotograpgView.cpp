#include "game/casting/PhotograpgView.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "engine/ui/RectTransform.h"
#include "game/support/CoroutineUtility.h"

namespace Corvane::Covertake {
namespace {

void SetAlpha(engine::Image& image, float alpha) {
    engine::Color color = image.Color();
    color.a = alpha;
    image.Color(color);
}

// The print keeps its height and takes the photo's proportions, so its border hugs the photo at any
// screen shape.
void FitPrint(engine::Image& print, const engine::Picture* photo) {
    if (!photo) return;
    const glm::vec2 size = photo->Rect().Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    engine::RectTransform& rect = print.GetRectTransform();
    const float height = rect.SizeDelta().y;
    rect.SizeDelta({height * size.x / size.y, height});
}

}  // namespace

void PhotograpgView::SetReference(std::shared_ptr<engine::Picture> sprite) {
    _referenceFrame->SetupReferecne(std::move(sprite));
}

void PhotograpgView::OnCreate() {
    _shutterArea->PointerDown.Add([this](const engine::PointerEventData&) { ShutterPressed.Invoke(); });
}

engine::Routine PhotograpgView::Flash(std::shared_ptr<engine::Picture> screenSprite) {
    SetAlpha(*_flashImage, 0.0f);
    if (_cameraKick) _cameraKick->Kick();
    // The flash keeps its authored red, green and blue; only its alpha rises. (The routine is made
    // before the yield: the yield's operand stays a plain local, which the compiler handles soundly.)
    engine::Routine rise = Stagecraft::Common::CoroutineUtility::LerpCoroutine(
        [this](float t) { SetAlpha(*_flashImage, t); }, kFlashRise);
    co_yield std::move(rise);

    FitPrint(*_screenShootImage, screenSprite.get());
    _screenShootImage->Picture(std::move(screenSprite));
    SetAlpha(*_flashImage, 0.0f);
    _screenShootImage->GetSceneObject()->SetActive(true);
    co_yield engine::Seconds(kPhotoShown);
    _screenShootImage->GetSceneObject()->SetActive(false);
    SetAlpha(*_flashImage, 0.0f);
}

}  // namespace Corvane::Covertake
