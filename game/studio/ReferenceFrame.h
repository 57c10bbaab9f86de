#pragma once
// Shows a captured picture inside a frame sized to the picture's aspect ratio (the shot region's, for
// every picture cut from a capture), so the picture fills the frame undistorted.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class ReferenceFrame final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Image>, _referenceImage),
                  (Required, engine::Ref<engine::RectTransform>, _parentReference))

public:
    // Keeps the frame's height h and makes its width h x the picture's width over height (the
    // screen's for no picture), then shows the picture.
    void SetupReferecne(std::shared_ptr<engine::Picture> reference);

    const engine::Ref<engine::Image>& ReferenceImage() const { return _referenceImage; }
};

}  // namespace Corvane::Covertake
