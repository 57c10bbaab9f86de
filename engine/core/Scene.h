#pragma once
// Scene: owns the scene objects, runs their lifecycle calls and carries out destruction.
//
// A live scene (the game's one scene) runs lifecycle calls. A template scene holds object templates:
// trees that are never updated or drawn and only serve as sources for Instantiate.
//
// Contents: creating objects; loading (build a tree with lifecycle calls held back); the per-frame
// phases the world calls; Destroy; Instantiate (clone with reference remapping).

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene {
public:
    enum class Kind { Live, Templates };
    explicit Scene(Kind kind = Kind::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The live scene of the running world (the default parent of a clone). Throws when none.
    static Scene& Active();
    static bool HasActive();
    bool IsLive() const { return _kind == Kind::Live; }

    // ---- Creating ----------------------------------------------------------------------------
    // A new active object at the root or under `parent` (which must belong to this scene).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Root objects in order.
    const std::vector<Transform*>& Roots() const { return _roots; }
    int ObjectCount() const { return static_cast<int>(_objects.size()); }

    // While a load runs, lifecycle calls are held back; when it ends, every active object gets
    // OnCreate and OnEnable, in hierarchy order. The composition root builds the scene in a load so
    // that editor-set fields are in place before any OnCreate.
    void BeginLoad();
    void EndLoad();
    bool IsLoading() const { return _loadDepth > 0; }

    // ---- Frame phases (called by the world) -------------------------------------------------------
    void RunPendingStarts();  // phase 3
    void RunUpdates();        // phase 5
    void RunLateUpdates();    // phase 8
    void RunDestruction();    // phase 9

    // ---- Destroy -------------------------------------------------------------------------------
    // Marks the object (with its subtree) or the component; destruction happens in phase 9.
    // Carrying it out costs what is destroyed plus one sweep of the scene's lists per pass, so
    // destroying (or tearing down) n objects is linear in n.
    // Until then it stays usable and its handles are still set.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys everything now (teardown).
    void Clear();

    // ---- Clone ---------------------------------------------------------------------------------
    // Deep-copies `source` (from any scene) into this scene under `parent` (or at the root, keeping
    // the source's world pose). References into the copied tree are redirected to the copy.
    // The copy's root is named "<name>(Clone)". OnCreate/OnEnable run inside the call when the copy
    // is active in the hierarchy of a live scene.
    SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr);

    // Called by Component / SceneObject.
    void NotifyActiveChanged(SceneObject& object);
    void NotifyEnabledChanged(Component& component);
    void NotifyComponentAdded(Component& component);
    void NotifyParentChanged(Transform& transform, Transform* oldParent);
    void DiscardComponent(Component& component);  // a replaced transform: removed without callbacks

    // Runs one lifecycle call with the error policy: an exception is logged and the frame goes on.
    static void Invoke(Component& component, const char* what, void (Component::*call)());

private:
    void Propagate(SceneObject& object, bool parentActive);
    void Activate(Component& component);
    enum class Routines { Keep, Stop, StopForDestruction };
    void Deactivate(Component& component, Routines routines);
    void ActivateLoaded(Transform& transform);
    void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
    void DestroyNow(SceneObject& object);
    void Retire(Component& component);
    void Compact();
    SceneObject* CopyTree(const SceneObject& source, Transform* parent,
                          std::unordered_map<const Object*, Object*>& map);

    Kind _kind;
    int _loadDepth = 0;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Component*> _components;  // update order
    std::vector<Component*> _pendingStarts;
    std::vector<SceneObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    // Carried-out destruction waiting for the compaction at the end of the pass.
    std::vector<std::unique_ptr<SceneObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::vector<Transform*> _parentsToCompact;
    bool _needsCompaction = false;
    Scene* _previousActive = nullptr;
};

// Clone into the active scene. Cloning a component clones its whole object and returns the matching
// component of the copy.
SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr);
template <typename T>
T* Instantiate(const T& component, Transform* parent = nullptr);

void Destroy(SceneObject* object);
void Destroy(Component* component);

// The index of `component` among the components of its object, used to find the copy.
int ComponentIndex(const Component& component);

template <typename T>
T* Instantiate(const T& component, Transform* parent) {
    static_assert(std::is_base_of_v<Component, T>);
    const SceneObject& sourceRoot = *component.GetSceneObject();
    SceneObject* copy = Instantiate(sourceRoot, parent);
    return static_cast<T*>(copy->Components()[ComponentIndex(component)].get());
}

}  // namespace engine
