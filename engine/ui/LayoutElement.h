#pragma once
// LayoutElement: the sizes a layout group uses for this child. A negative value means "not set":
// the group then uses the child's current size as its preferred size and 0 as minimum and flexible.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class LayoutElement final : public Component {
    ENGINE_FIELDS((Optional, bool, _ignoreLayout, false),  // the group leaves this child alone and does not count it
                  (Optional, float, _minWidth, -1.0f),
                  (Optional, float, _minHeight, -1.0f),
                  (Optional, float, _preferredWidth, -1.0f),
                  (Optional, float, _preferredHeight, -1.0f),
                  (Optional, float, _flexibleWidth, -1.0f),
                  (Optional, float, _flexibleHeight, -1.0f))
};

}  // namespace engine
