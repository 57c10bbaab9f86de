#pragma once
// BG: the backdrop behind the model, a curved studio sweep drawn by one mesh renderer whose material
// the background stage swaps. It remembers the material it had when it was created, and the game
// loop puts that one back at the start of every level.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Corvane::Covertake {

class BG final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::MeshRenderer>, _meshRenderer),
                  (Internal, std::shared_ptr<engine::Material>, _initialMaterial))

public:
    // The renderer's own material (a per-renderer copy of the one last assigned, same colour).
    // Compare backdrops by main colour, never by identity.
    std::shared_ptr<engine::Material> Material() const;
    // Assigns the material to the renderer.
    void Material(std::shared_ptr<engine::Material> value);

    // Material = the material read when the component was created.
    void ResetToDefault();

    const engine::Ref<engine::MeshRenderer>& MeshRenderer() const { return _meshRenderer; }

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Covertake
