#pragma once
// HorizontalLayoutGroup: places the active children of its object in a row, left to right.
//
// The group owns its children's positions (and, with control on, their sizes): it sets their anchors
// to the top-left corner and rewrites anchored position and size at every rebuild, so a position set
// by code is overwritten at the next layout. Rebuilds run every frame in the layout phase (after the
// updates); call Rebuild (or ForceRebuildLayoutImmediate) to read the result within the same frame.
//
// Sizes per child come from a LayoutElement when it has one, otherwise from the child's current
// size. Main axis: extra width goes to flexible children (forceExpandWidth makes every child at
// least 1 flexible); without flexible children the row is placed by childAlignment. Too little width
// shrinks children from preferred toward minimum. Cross axis: each child is placed by childAlignment
// within the padded height.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Alignment.h"

namespace engine {

class RectTransform;

class HorizontalLayoutGroup final : public Component {
public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    ENGINE_FIELDS((Optional, Padding, _padding),
                  (Optional, float, _spacing, 0.0f),
                  (Optional, Alignment, _childAlignment, Alignment::UpperLeft),
                  (Optional, bool, _controlChildWidth, false),
                  (Optional, bool, _controlChildHeight, false),
                  (Optional, bool, _forceExpandWidth, false),
                  (Optional, bool, _forceExpandHeight, false))

public:
    // Places the children now.
    void Rebuild();
};

// Rebuilds every live layout group in the subtree of `rect` now, parents before children.
void ForceRebuildLayoutImmediate(RectTransform& rect);

}  // namespace engine
