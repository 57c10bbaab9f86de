#include "game/studio/ReferenceFrame.h"

#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"

namespace Corvane::Covertake {

void ReferenceFrame::SetupReferecne(std::shared_ptr<engine::Picture> reference) {
    const float h = _parentReference->Size().y;
    // A picture cut from a capture has its own shape (the shot region's); one without a picture takes
    // the screen's.
    float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    if (reference && reference->Rect().height > 0.0f) aspect = reference->Rect().width / reference->Rect().height;
    _parentReference->Size({h * aspect, h});
    _referenceImage->Picture(std::move(reference));
}

}  // namespace Corvane::Covertake
