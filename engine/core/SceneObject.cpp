/*
 * Implements the parts of a scene object that need the full scene and transform types: naming its
 * path, switching its active flag, attaching components and the post-render call. The object
 * changes its own state first and then notifies its scene, which does the lifecycle work.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene) { Name(std::move(name)); }

SceneObject::~SceneObject() {
    // Handles to the components go none together with the object.
    for (auto& component : _components) component.reset();
}

// Walks up from the parent and prepends each name. An object without a transform yields just its
// own name.
std::string SceneObject::Path() const {
    std::string path = Name();
    for (Transform* up = _transform ? _transform->Parent() : nullptr; up; up = up->Parent()) {
        path = up->GetSceneObject()->Name() + "/" + path;
    }
    return path;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Stored before the call because the scene is handed only the object, not the new value.
    _activeSelf = active;
    _scene->NotifyActiveChanged(*this);
}

void SceneObject::Layer(int layer) { _layer = layer; }

int SceneObject::ChildCount() const { return _transform->ChildCount(); }

SceneObject* SceneObject::ChildObject(int index) const { return _transform->GetChild(index)->GetSceneObject(); }

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool isTransform) {
    component->_sceneObject = this;
    Component* raw = component.get();
    if (isTransform && _transform) {
        // A specialised transform takes the place of the plain one, keeping pose and hierarchy.
        auto* replacement = static_cast<Transform*>(raw);
        Transform* old = _transform;
        replacement->_localPosition = old->_localPosition;
        replacement->_localRotation = old->_localRotation;
        replacement->_localScale = old->_localScale;
        replacement->_parent = old->_parent;
        // The children are copied in order, then pointed at the replacement, so both directions of
        // the link agree.
        replacement->_children = old->_children;
        for (Transform* child : replacement->_children) child->_parent = replacement;
        auto& siblings = old->_parent ? old->_parent->_children
                                      : const_cast<std::vector<Transform*>&>(_scene->Roots());
        for (auto& sibling : siblings) {
            // Overwriting the same slot keeps the sibling index.
            if (sibling == old) sibling = replacement;
        }
        for (auto& owned : _components) {
            if (owned.get() == old) {
                owned->InvalidateHandles();
                _scene->DiscardComponent(*owned);  // leaves the update list at destruction
                old->_parent = nullptr;
                old->_children.clear();
                // The mark makes GetComponent and the child searches pass over the old transform.
                old->_markedForDestroy = true;
            }
        }
        // Inserted after the loop, since inserting during it would invalidate its iterators.
        _components.insert(_components.begin(), std::move(component));
        _transform = replacement;
    } else {
        if (isTransform) _transform = static_cast<Transform*>(raw);
        _components.push_back(std::move(component));
    }
    _scene->NotifyComponentAdded(*raw);
    return raw;
}

void SceneObject::SendPostRender() {
    // Indexed with the size read again each round, because a callback may add components and
    // reallocate the vector.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (component._live && !component._markedForDestroy) {
            Scene::Invoke(component, "OnPostRender", &Component::OnPostRender);
        }
    }
}

}  // namespace engine
