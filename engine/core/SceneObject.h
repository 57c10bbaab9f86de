#pragma once
// SceneObject: a named node of the scene with one Transform and any number of components.
//
// Ownership: the Scene owns every object and an object owns its components. Other code refers to them
// through Ref<T>; a raw pointer returned here is borrowed for the current call only.
// Active flags: ActiveSelf is the object's own flag; ActiveInHierarchy also needs every ancestor active.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// Whether a search through children also looks into inactive objects.
enum class InactiveObjects { Skip, Include };

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    Scene& GetScene() const { return *_scene; }
    // The names from the root down to this object, joined by '/' ("Canvas/Menu/Play").
    std::string Path() const;
    Transform& GetTransform() const { return *_transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation runs OnCreate/OnEnable (first time) or OnEnable inside the call; deactivation runs
    // OnDisable and stops the routines of every component below.
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void Layer(int layer);
    bool IsMarkedForDestroy() const { return _markedForDestroy; }

    // ---- Components ---------------------------------------------------------------------------
    // Adds a component; on an active object OnCreate and OnEnable run inside the call. Adding a kind
    // of Transform (RectTransform) replaces the object's transform and keeps its pose and hierarchy.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // Searches this object, then its children depth first in sibling order. Inactive objects are
    // skipped unless InactiveObjects::Include.
    template <typename T>
    T* GetComponentInChildren(InactiveObjects inactive = InactiveObjects::Skip) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(InactiveObjects inactive = InactiveObjects::Skip) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Calls OnPostRender on the live components (the renderer, after a camera on this object drew).
    void SendPostRender();

private:
    friend class Scene;
    friend class Component;
    SceneObject(Scene& scene, std::string name);
    Component* AttachComponent(std::unique_ptr<Component> component, bool isTransform);
    int ChildCount() const;
    SceneObject* ChildObject(int index) const;
    enum class Collect { First, All };
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, InactiveObjects inactive, Collect collect) const;

    Scene* _scene;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _markedForDestroy = false;
    bool _destroyed = false;  // destruction carried out; freed when the scene compacts
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) {
        component->_cloner = [](const Component& source) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(source));
        };
    }
    T* raw = component.get();
    AttachComponent(std::move(component), std::is_base_of_v<Transform, T>);
    return raw;
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& component : _components) {
        if (component->_markedForDestroy) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : _components) {
        if (component->_markedForDestroy) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
    }
    return out;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, InactiveObjects inactive, Collect collect) const {
    if (inactive == InactiveObjects::Skip && !_activeInHierarchy) return;
    const bool firstOnly = collect == Collect::First;
    for (const auto& component : _components) {
        if (component->_markedForDestroy) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    const int count = ChildCount();
    for (int i = 0; i < count; ++i) {
        ChildObject(i)->CollectInChildren(out, inactive, collect);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(InactiveObjects inactive) const {
    std::vector<T*> out;
    CollectInChildren(out, inactive, Collect::First);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(InactiveObjects inactive) const {
    std::vector<T*> out;
    CollectInChildren(out, inactive, Collect::All);
    return out;
}

}  // namespace engine
