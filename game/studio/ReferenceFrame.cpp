#include "game/studio/ReferenceFrame.h"

#include "engine/platform/Screen.h"

namespace Corvane::Covertake {

void ReferenceFrame::SetupReferecne(std::shared_ptr<engine::Picture> reference) {
    const float h = _parentReference->Size().y;
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    _parentReference->Size({h * aspect, h});
    _referenceImage->Picture(std::move(reference));
}

}  // namespace Corvane::Covertake
