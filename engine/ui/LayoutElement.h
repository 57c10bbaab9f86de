#pragma once
// LayoutElement: the sizes a layout group uses for this child. A negative value means "not set":
// the group then uses the child's current size as its preferred size and 0 as minimum and flexible.

#include "engine/core/Component.h"

namespace engine {

class LayoutElement final : public Component {
public:
    struct Setup {
        bool ignoreLayout = false;  // the group leaves this child alone and does not count it
        float minWidth = -1.0f;
        float minHeight = -1.0f;
        float preferredWidth = -1.0f;
        float preferredHeight = -1.0f;
        float flexibleWidth = -1.0f;
        float flexibleHeight = -1.0f;
    };
    void Configure(const Setup& setup) { _setup = setup; }
    const Setup& Settings() const { return _setup; }

private:
    Setup _setup;
};

}  // namespace engine
