#pragma once
// CanvasGroup: fades a UI subtree and can take it out of hit testing, without touching the colours
// of its graphics. Alphas of nested groups multiply.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class CanvasGroup final : public Component {
    ENGINE_FIELDS((Optional, float, _alpha, 1.0f),
                  (Optional, bool, _blocksRaycasts, true))  // false: nothing in the subtree can be hit

public:
    float Alpha() const { return _alpha; }
    void Alpha(float value) { _alpha = value; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void BlocksRaycasts(bool value) { _blocksRaycasts = value; }
};

}  // namespace engine
