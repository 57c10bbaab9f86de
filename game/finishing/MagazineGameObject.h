#pragma once
// MagazineGameObject: a cover shown as a mesh in the set. When created it widens its mesh to the
// screen's aspect ratio: the local scale (x, y, z) becomes (z x width / height, y, z).

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Corvane::Covertake {

class MagazineGameObject final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::SceneObject>, _meshRoot))

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Covertake
