#pragma once
// OfferFlow: lays out the active children of its rect in rows, left to right and top to bottom, each
// child at its own size, a row wrapping when the next child would not fit the width; every row is
// centred and the block starts at the top. Runs every late update (and on Rebuild), so items added or
// removed during a frame are in place before it is drawn.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Corvane::Covertake {

class OfferFlow final : public engine::Component {
    ENGINE_FIELDS((Optional, glm::vec2, _spacing, 12.0f, 12.0f))

public:
    void Rebuild();

protected:
    void OnLateUpdate() override { Rebuild(); }
};

}  // namespace Corvane::Covertake
