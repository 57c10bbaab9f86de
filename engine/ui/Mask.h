#pragma once
// Mask: clips the drawing of everything below its object to its own rect, and keeps the pointer from
// hitting children where they lie outside that rect. The clip is the screen-aligned rectangle around
// the rect's corners (masks are meant for unrotated rects); nested masks intersect. The mask's own
// graphic, if any, draws normally unless showMaskGraphic is off.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class Mask final : public Component {
    ENGINE_FIELDS((Optional, bool, _showMaskGraphic, true))

public:
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void ShowMaskGraphic(bool value) { _showMaskGraphic = value; }
};

}  // namespace engine
