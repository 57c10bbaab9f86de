#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> live;
    return live;
}
}  // namespace

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), _mesh(other._mesh), _material(other._material) {}

MeshRenderer::~MeshRenderer() { Unregister(); }

void MeshRenderer::SharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsMaterial = false;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) { SharedMaterial(std::move(material)); }

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
    if (!_material) {
        throw MissingReference("MeshRenderer on \"" + (GetSceneObject() ? GetSceneObject()->Name() : std::string("?")) +
                               "\" has no material");
    }
    if (!_ownsMaterial) {
        _material = _material->Clone(true);
        _ownsMaterial = true;
    }
    return _material;
}

const std::vector<MeshRenderer*>& MeshRenderer::LiveRenderers() { return Registry(); }

void MeshRenderer::OnEnable() {
    if (_registered) return;
    Registry().push_back(this);
    _registered = true;
}

void MeshRenderer::OnDisable() { Unregister(); }

void MeshRenderer::Unregister() {
    if (!_registered) return;
    auto& live = Registry();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    _registered = false;
}

}  // namespace engine
