/*
 * Switches a renderer between the material it was given and its own copy, and keeps it in its
 * world's live list while enabled.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {
MeshRenderer::~MeshRenderer() { _live.Leave(this); }

void MeshRenderer::SharedMaterial(std::shared_ptr<engine::Material> material) {
    _material = std::move(material);
    // The new material counts as shared even if the old one was a copy, so the next Material()
    // call clones again instead of handing out the asset itself.
    _ownsMaterial.value = false;
}

void MeshRenderer::Material(std::shared_ptr<engine::Material> material) { SharedMaterial(std::move(material)); }

const std::shared_ptr<engine::Material>& MeshRenderer::Material() {
    if (!_material) {
        throw MissingReference("MeshRenderer on \"" + (GetSceneObject() ? GetSceneObject()->Name() : std::string("?")) +
                               "\" has no material");
    }
    if (!_ownsMaterial.value) {
        _material = _material->Clone(MaterialCopy::Instance);
        _ownsMaterial.value = true;
    }
    return _material;
}

void MeshRenderer::OnEnable() { _live.Join(this); }

void MeshRenderer::OnDisable() { _live.Leave(this); }

}  // namespace engine
