#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform, for every camera whose
// culling mask holds the object's layer.
//
// Materials: SharedMaterial() is the asset as assigned. Material() makes a copy of it for this
// renderer on first call and uses that copy from then on, so edits through it change only this
// renderer. A cloned renderer shares whatever material its source had, and makes its own copy on
// its first Material().
//
// Renderers with the same mesh, shader, texture and smoothness are drawn together in one instanced
// draw, whatever their colours.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
    ENGINE_FIELDS((Optional, std::shared_ptr<engine::Mesh>, _mesh),
                  (Optional, std::shared_ptr<engine::Material>, _material))  // as assigned (shared)

public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;
    ~MeshRenderer() override;

    const std::shared_ptr<engine::Mesh>& Mesh() const { return _mesh; }
    void Mesh(std::shared_ptr<engine::Mesh> mesh) { _mesh = std::move(mesh); }

    const std::shared_ptr<engine::Material>& SharedMaterial() const { return _material; }
    void SharedMaterial(std::shared_ptr<engine::Material> material);
    // This renderer's own material (copied from the shared one on first call). Throws
    // MissingReference when the renderer has no material.
    const std::shared_ptr<engine::Material>& Material();
    void Material(std::shared_ptr<engine::Material> material);  // same as SharedMaterial(material)

    // Live renderers of the world, in the order they became live. For the renderer.
    static const std::vector<MeshRenderer*>& LiveRenderers(World& world) { return LiveList<MeshRenderer>::All(world); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AfterConfigure() { _ownsMaterial.value = false; }

    // Whether _material is this renderer's own copy. Not copied: a clone shares its source's material.
    struct OwnsMaterial {
        OwnsMaterial() = default;
        OwnsMaterial(const OwnsMaterial&) {}
        OwnsMaterial& operator=(const OwnsMaterial&) { return *this; }
        bool value = false;
    };
    OwnsMaterial _ownsMaterial;
    LiveList<MeshRenderer> _live;
};

}  // namespace engine
