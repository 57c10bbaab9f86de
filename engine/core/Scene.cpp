/*
 * Owns a tree of objects and drives their components through their lifecycle. Objects are created
 * singly or copied as a tree; changes to activity, enabling or parenting end in Activate and
 * Deactivate, which make the OnCreate, OnEnable and OnDisable calls. Starts, updates and late
 * updates are separate passes over the shared _pendingStarts and _components lists. Destroy only
 * marks and queues, and RunDestruction later makes the final calls and frees the memory. While a
 * scene is loading, flags are kept up to date but lifecycle calls wait for the outermost EndLoad.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "engine/async/Scheduler.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
Scene* gActive = nullptr;

// The gate for lifecycle calls: a scene that is not live, or is still loading, only records state.
bool CallsAllowed(const Scene& scene) { return scene.IsLive() && !scene.IsLoading(); }

std::string TypeName(const Component& component) { return DemangledTypeName(typeid(component)); }
}  // namespace

Scene::Scene(Kind kind) : _kind(kind) {
    if (_kind == Kind::Live) {
        // Live scenes form a chain: create A, then B, and B is active; destroying B makes A active
        // again.
        _previousActive = gActive;
        gActive = this;
    }
}

Scene::~Scene() {
    // Runs before the active scene is switched back, so OnDisable and OnDestroy code can still
    // reach this scene through Active.
    Clear();
    if (gActive == this) gActive = _previousActive;
}

Scene& Scene::Active() {
    if (!gActive) throw std::logic_error("No live scene: create a world first.");
    return *gActive;
}

bool Scene::HasActive() { return gActive != nullptr; }

// Contains a failure to the one component that raised it, so the rest of a pass still runs.
// Callers set their state flags before calling, so a call that throws counts as made: a failed
// OnStart is not tried again.
void Scene::Invoke(Component& component, const char* what, void (Component::*call)()) {
    try {
        (component.*call)();
    } catch (const std::exception& e) {
        LogError(std::string("Exception in ") + what + " of a component on '" +
                 component.GetSceneObject()->Name() + "': " + e.what());
    } catch (...) {
        LogError(std::string("Unknown exception in ") + what + " on '" + component.GetSceneObject()->Name() + "'");
    }
}

// ---- Creating ------------------------------------------------------------------------------------

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    // Each scene owns its objects separately, so a parent link between two scenes would dangle
    // once one of them was cleared.
    if (parent && &parent->GetSceneObject()->GetScene() != this) {
        throw std::invalid_argument("CreateObject: the parent of '" + name + "' belongs to another scene.");
    }
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* object = owned.get();
    _objects.emplace(object, std::move(owned));
    // The transform comes first; the object is attached before it is made active.
    auto transform = std::make_unique<Transform>();
    transform->_sceneObject = object;
    // Remembers the concrete type, so that CopyTree can copy a component through a Component
    // reference.
    transform->_cloner = [](const Component& source) -> std::unique_ptr<Component> {
        return std::make_unique<Transform>(static_cast<const Transform&>(source));
    };
    object->_transform = transform.get();
    object->_components.push_back(std::move(transform));
    object->_transform->_parent = parent;
    if (parent) {
        parent->_children.push_back(object->_transform);
    } else {
        _roots.push_back(object->_transform);
    }
    _components.push_back(object->_transform);
    // Must come last: it may call into the component, which needs its object, parent link and
    // registration in place.
    Propagate(*object, parent ? parent->GetSceneObject()->ActiveInHierarchy() : true);
    return object;
}

void Scene::BeginLoad() { ++_loadDepth; }

void Scene::EndLoad() {
    if (_loadDepth == 0) throw std::logic_error("Scene::EndLoad without BeginLoad.");
    // Only the outermost EndLoad activates. With two BeginLoad calls, the first EndLoad takes the
    // depth from 2 to 1 and returns; the second reaches 0 and goes on.
    if (--_loadDepth > 0 || !IsLive()) return;
    // Walks a copy because OnCreate and OnEnable may add or move roots, which would invalidate
    // iterators into _roots.
    std::vector<Transform*> roots = _roots;
    for (Transform* root : roots) ActivateLoaded(*root);
}

void Scene::ActivateLoaded(Transform& transform) {
    SceneObject& object = *transform.GetSceneObject();
    // Stops the whole branch, since nothing below an inactive object can be active in the
    // hierarchy.
    if (!object.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < object._components.size(); ++i) Activate(*object._components[i]);
    std::vector<Transform*> children = transform.Children();
    for (Transform* child : children) ActivateLoaded(*child);
}

// ---- Lifecycle ------------------------------------------------------------------------------------


void Scene::Activate(Component& component) {
    if (component._markedForDestroy && component._created) return;
    if (!component._created) {
        // Set before the call, so that a nested Activate from inside OnCreate does not run it a
        // second time.
        component._created = true;
        Invoke(component, "OnCreate", &Component::OnCreate);
    }
    // Read after OnCreate on purpose: that call may have disabled the component or deactivated its
    // object, in which case OnEnable must wait.
    if (component._enabled && !component._live && component._sceneObject->ActiveInHierarchy()) {
        component._live = true;
        Invoke(component, "OnEnable", &Component::OnEnable);
        // A component switched off and on again before its first start is still in the queue;
        // _startQueued keeps it from being entered twice.
        if (!component._started && !component._startQueued) {
            component._startQueued = true;
            _pendingStarts.push_back(&component);
        }
    }
}

// OnDisable is called only if the component was live, so it pairs with an earlier OnEnable.
// Routines are handled separately even for a component that is not live: disabling a component
// keeps them, deactivating its object stops them, and destruction has its own way of stopping
// them.
void Scene::Deactivate(Component& component, Routines routines) {
    if (component._live) {
        component._live = false;
        Invoke(component, "OnDisable", &Component::OnDisable);
    }
    if (routines == Routines::Stop) component.StopAllRoutines();
    if (routines == Routines::StopForDestruction) component.StopRoutinesForDestruction();
}

// Recomputes the active state of an object and everything below it. An object is active only if
// its own flag and its parent's state both are: with _activeSelf true under an inactive parent,
// the result is false.
void Scene::Propagate(SceneObject& object, bool parentActive) {
    const bool now = parentActive && object._activeSelf;
    const bool was = object._activeInHierarchy;
    // Stored before the calls below, because Activate reads it to decide on OnEnable.
    object._activeInHierarchy = now;
    if (now != was && CallsAllowed(*this)) {
        // Indexed rather than iterated, since a callback may add a component to this object and
        // reallocate the vector.
        for (std::size_t i = 0; i < object._components.size(); ++i) {
            Component& component = *object._components[i];
            if (now) {
                Activate(component);
            } else {
                Deactivate(component, Routines::Stop);
            }
        }
    }
    // A copy, because the callbacks made further down may reparent or create children.
    std::vector<Transform*> children = object._transform->Children();
    for (Transform* child : children) Propagate(*child->GetSceneObject(), now);
}

void Scene::NotifyActiveChanged(SceneObject& object) {
    Transform* parent = object._transform->Parent();
    Propagate(object, parent ? parent->GetSceneObject()->ActiveInHierarchy() : true);
}

void Scene::NotifyEnabledChanged(Component& component) {
    // On an inactive object nothing is live, so there is nothing to switch; Activate reads
    // _enabled when the object becomes active.
    if (!CallsAllowed(*this) || !component._sceneObject->ActiveInHierarchy()) return;
    if (component._enabled) {
        Activate(component);
    } else {
        Deactivate(component, Routines::Keep);
    }
}

void Scene::NotifyComponentAdded(Component& component) {
    _components.push_back(&component);
    if (CallsAllowed(*this) && component._sceneObject->ActiveInHierarchy()) Activate(component);
}

// Expects the transform to hold its new parent already and updates the root list to match. Moving
// from root to root takes the transform out and puts it back at the end, so it becomes the last
// root.
void Scene::NotifyParentChanged(Transform& transform, Transform* oldParent) {
    if (!oldParent) std::erase(_roots, &transform);
    if (!transform.Parent()) _roots.push_back(&transform);
    Transform* parent = transform.Parent();
    Propagate(*transform.GetSceneObject(), parent ? parent->GetSceneObject()->ActiveInHierarchy() : true);
}

// Queues without the checks that Destroy makes, so the caller must pass a component that is not
// queued yet and is not a transform.
void Scene::DiscardComponent(Component& component) {
    component._markedForDestroy = true;
    _destroyComponents.push_back(&component);
}

// ---- Frame phases ---------------------------------------------------------------------------------

void Scene::RunPendingStarts() {
    // OnStart may enable or create more components; they start in this same phase.
    bool progressed = true;
    // Stops when a round starts nothing. If only disabled components are left, each goes back in
    // the queue, progressed stays false and the loop ends instead of spinning; they are tried
    // again in the next phase.
    while (progressed && !_pendingStarts.empty()) {
        progressed = false;
        // The batch is taken out first because OnStart may push to _pendingStarts while it is
        // being walked.
        std::vector<Component*> pending = std::move(_pendingStarts);
        _pendingStarts.clear();
        for (Component* component : pending) {
            if (!component) continue;
            if (component->_live && !component->_started && !component->_markedForDestroy) {
                component->_started = true;
                component->_startQueued = false;
                progressed = true;
                Invoke(*component, "OnStart", &Component::OnStart);
            } else if (!component->_started) {
                _pendingStarts.push_back(component);  // gets it once it is live
            }
        }
    }
}

void Scene::RunUpdates() {
    // The count is fixed up front, so components added during the pass wait for the next one.
    // Reading by index also survives the vector growing.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        // Destruction leaves nulls in the list until it is compacted. Liveness is tested at each
        // component's turn, so one disabled by an earlier OnUpdate is skipped in the same pass.
        if (component && component->_live && component->_started) Invoke(*component, "OnUpdate", &Component::OnUpdate);
    }
}

void Scene::RunLateUpdates() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_live && component->_started) {
            Invoke(*component, "OnLateUpdate", &Component::OnLateUpdate);
        }
    }
}

// ---- Destroy --------------------------------------------------------------------------------------

void Scene::Destroy(SceneObject* object) {
    // The mark makes repeated calls harmless: an object is queued once, and remains usable until
    // RunDestruction.
    if (!object || object->_markedForDestroy) return;
    if (&object->GetScene() != this) throw std::invalid_argument("Destroy: '" + object->Name() + "' belongs to another scene.");
    object->_markedForDestroy = true;
    _destroyObjects.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->_markedForDestroy) return;
    // Every object relies on its transform for its place in the tree, so the request is logged and
    // dropped without marking anything.
    if (dynamic_cast<Transform*>(component)) {
        LogError("Destroying the transform of '" + component->GetSceneObject()->Name() +
                 "' is not allowed; destroy the object instead.");
        return;
    }
    component->_markedForDestroy = true;
    _destroyComponents.push_back(component);
}

// Lists parents before their children; destruction relies on this order reversed, and Instantiate
// on it as it stands.
void Scene::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object._transform->Children()) CollectSubtree(*child->GetSceneObject(), out);
}

void Scene::RunDestruction() {
    // OnDestroy may destroy more; carry on until nothing is marked.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (Component* component : components) {
            SceneObject* owner = component->_sceneObject;
            // DestroyNow will make this component's calls along with those of its whole object.
            if (owner->_markedForDestroy) continue;  // goes with its object
            if (CallsAllowed(*this)) {
                Deactivate(*component, Routines::StopForDestruction);
                if (component->_created) Invoke(*component, "OnDestroy", &Component::OnDestroy);
            } else {
                component->StopRoutinesForDestruction();
            }
            component->WriteEpitaph();
            // Nulled rather than erased, so positions in the shared lists do not shift; the nulls
            // are removed once, after the loop.
            std::replace(_components.begin(), _components.end(), component, static_cast<Component*>(nullptr));
            std::replace(_pendingStarts.begin(), _pendingStarts.end(), component, static_cast<Component*>(nullptr));
            auto& owned = owner->_components;
            owned.erase(std::remove_if(owned.begin(), owned.end(),
                                       [&](const auto& c) { return c.get() == component; }),
                        owned.end());
            _componentsDirty = true;
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (SceneObject* object : objects) {
            // An object may already be gone with its ancestor. If a parent and its child are both
            // queued, parent first, destroying the parent removes the child from _objects and the
            // child's entry is skipped here.
            if (_objects.count(object)) DestroyNow(*object);
        }
    }
    if (_componentsDirty) {
        std::erase(_components, nullptr);
        std::erase(_pendingStarts, nullptr);
        _componentsDirty = false;
    }
}

// Works in whole passes over the subtree: disable everything, then call OnDestroy, then unlink,
// then free. During OnDestroy the other components of the subtree have thus been disabled but
// still exist in memory.
void Scene::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    const bool calls = CallsAllowed(*this);
    for (SceneObject* object : subtree) {
        object->_markedForDestroy = true;
        for (auto& component : object->_components) {
            if (calls) {
                Deactivate(*component, Routines::StopForDestruction);
            } else {
                component->StopRoutinesForDestruction();
            }
        }
    }
    for (SceneObject* object : subtree) {
        for (auto& component : object->_components) {
            // Set before OnDestroy, so that a component destroying itself there is not queued
            // again.
            component->_markedForDestroy = true;
            if (calls && component->_created) Invoke(*component, "OnDestroy", &Component::OnDestroy);
            component->WriteEpitaph();
        }
    }
    Transform& transform = root.GetTransform();
    if (transform._parent) {
        std::erase(transform._parent->_children, &transform);
    } else {
        std::erase(_roots, &transform);
    }
    transform._parent = nullptr;
    for (SceneObject* object : subtree) {
        for (auto& component : object->_components) {
            std::replace(_components.begin(), _components.end(), component.get(), static_cast<Component*>(nullptr));
            std::replace(_pendingStarts.begin(), _pendingStarts.end(), component.get(), static_cast<Component*>(nullptr));
        }
    }
    _componentsDirty = true;
    // Children first, so no object outlives its parent's storage.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) _objects.erase(*it);
}

void Scene::Clear() {
    // Repeats because OnDestroy may create new roots. Each pass walks a copy, as DestroyNow erases
    // from _roots.
    while (!_roots.empty()) {
        std::vector<Transform*> roots = _roots;
        for (Transform* root : roots) DestroyNow(*root->GetSceneObject());
    }
    // What is still queued pointed into the trees just freed, so the queues are dropped, not
    // processed.
    _destroyComponents.clear();
    _destroyObjects.clear();
    _components.clear();
    _pendingStarts.clear();
}

// ---- Clone ----------------------------------------------------------------------------------------

SceneObject* Scene::CopyTree(const SceneObject& source, Transform* parent,
                             std::unordered_map<const Object*, Object*>& map) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, source.Name()));
    SceneObject* copy = owned.get();
    _objects.emplace(copy, std::move(owned));
    copy->_layer = source._layer;
    copy->_activeSelf = source._activeSelf;
    // The map pairs each source object and component with its copy; Instantiate uses it to
    // redirect references.
    map[&source] = copy;
    for (const auto& component : source._components) {
        if (component->_markedForDestroy) continue;
        if (!component->_cloner) {
            throw std::logic_error("Instantiate: a component on '" + source.Name() + "' cannot be copied (" +
                                   TypeName(*component) + ").");
        }
        std::unique_ptr<Component> clone = component->_cloner(*component);
        clone->_sceneObject = copy;
        clone->_cloner = component->_cloner;
        // The copy's transform is found by identity while its components are copied, and the lines
        // after the loop depend on it.
        if (component.get() == source._transform) copy->_transform = static_cast<Transform*>(clone.get());
        map[component.get()] = clone.get();
        copy->_components.push_back(std::move(clone));
    }
    copy->_transform->_parent = parent;
    if (parent) parent->_children.push_back(copy->_transform);
    for (Transform* child : source._transform->Children()) {
        CopyTree(*child->GetSceneObject(), copy->_transform, map);
    }
    return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& source, Transform* parent) {
    if (parent && &parent->GetSceneObject()->GetScene() != this) {
        throw std::invalid_argument("Instantiate: the parent belongs to another scene.");
    }
    std::unordered_map<const Object*, Object*> map;
    // A copy without a parent becomes a root, where local and world values are the same, so it
    // takes the source's world pose. A source at local (1,0,0) under an unrotated, unscaled parent
    // at (10,0,0) gives a copy at (11,0,0).
    const glm::vec3 worldPosition = source.GetTransform().Position();
    const glm::quat worldRotation = source.GetTransform().Rotation();
    SceneObject* copy = CopyTree(source, parent, map);
    copy->Name(source.Name() + "(Clone)");
    if (!parent) {
        _roots.push_back(copy->_transform);
        copy->_transform->_localPosition = worldPosition;
        copy->_transform->_localRotation = worldRotation;
        copy->_transform->_localScale = source.GetTransform().LossyScale();
    }
    // Redirect references into the copied tree; references to anything outside stay.
    struct Remap final : RefVisitor {
        std::unordered_map<const Object*, Object*>* map;
        void Visit(RefBase& ref) override {
            // An unset or destroyed reference yields null, which is never a key in the map, so it
            // is left as it is.
            auto it = map->find(ref.TargetObject());
            if (it != map->end()) ref.Retarget(it->second);
        }
    } remap;
    remap.map = &map;
    std::vector<SceneObject*> subtree;
    CollectSubtree(*copy, subtree);
    for (SceneObject* object : subtree) {
        for (auto& component : object->_components) {
            // All references are redirected before any lifecycle call, so OnCreate already sees
            // the copied tree and not the source.
            component->VisitRefs(remap);
            _components.push_back(component.get());
        }
    }
    // Flags first, then the lifecycle calls in hierarchy order.
    const bool parentActive = parent ? parent->GetSceneObject()->ActiveInHierarchy() : true;
    // Sets the flags without making calls, unlike Propagate, so the whole copy has its final state
    // before the first OnCreate runs.
    std::function<void(SceneObject&, bool)> setFlags = [&](SceneObject& object, bool active) {
        object._activeInHierarchy = active && object._activeSelf;
        for (Transform* child : object._transform->Children()) setFlags(*child->GetSceneObject(), object._activeInHierarchy);
    };
    setFlags(*copy, parentActive);
    if (CallsAllowed(*this)) {
        for (SceneObject* object : subtree) {
            // Tested at each object's turn, because a callback on an earlier object may have
            // deactivated this one.
            if (!object->_activeInHierarchy) continue;
            for (std::size_t i = 0; i < object->_components.size(); ++i) Activate(*object->_components[i]);
        }
    }
    return copy;
}

// ---- Free functions -------------------------------------------------------------------------------

SceneObject* Instantiate(const SceneObject& source, Transform* parent) {
    // The parent decides the scene; without one the active scene is used, and Active throws if
    // there is none.
    Scene& scene = parent ? parent->GetSceneObject()->GetScene() : Scene::Active();
    return scene.Instantiate(source, parent);
}

void Destroy(SceneObject* object) {
    if (object) object->GetScene().Destroy(object);
}

void Destroy(Component* component) {
    if (component) component->GetSceneObject()->GetScene().Destroy(component);
}

int ComponentIndex(const Component& component) {
    // Counted as clone counts: components marked for destruction are not copied.
    int index = 0;
    for (const auto& owned : component.GetSceneObject()->Components()) {
        if (owned.get() == &component) return index;
        // With a transform, a marked component and then B, B gets index 1, which is its place in a
        // copy made by CopyTree.
        if (!owned->IsMarkedForDestroy()) ++index;
    }
    throw std::logic_error("Component not found on its own object.");
}

}  // namespace engine
