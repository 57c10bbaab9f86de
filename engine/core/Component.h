#pragma once
// Component: behaviour attached to a scene object.
//
// Lifecycle (all optional overrides, all on the main thread):
//   OnCreate      once, the first time the object is active in the hierarchy (even if disabled)
//   OnEnable      each time the component becomes live (enabled and object active in the hierarchy)
//   OnStart       once, before the component's first update, only while live
//   OnUpdate      every frame while live
//   OnLateUpdate  every frame after all updates and the animation step
//   OnPostRender  after a camera on the same object has drawn
//   OnDisable     each time it stops being live, including just before OnDestroy
//   OnDestroy     when its destruction is carried out (end of the frame), if OnCreate ran
// An exception thrown from any of them is logged and the frame goes on.
//
// Cloning copies a component with its copy constructor: data fields, records and lists are copied,
// then every reference in the declared fields (VisitRefs) that points into the copied tree is
// redirected to the copy.
// A component that cannot be copied (it owns a unique resource) cannot be cloned.
//
// Routines and tasks belong to their component through the AsyncOwner interface of the async layer.

#include <memory>
#include <string>

#include "engine/async/Owner.h"
#include "engine/async/Routine.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;

class Component : public Object, public AsyncOwner {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // The object this component sits on; valid for the component's whole life.
    SceneObject* GetSceneObject() const { return _sceneObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return _enabled; }
    void Enabled(bool enabled);
    // Enabled and the object active in the hierarchy.
    bool IsLive() const { return _live; }
    bool IsMarkedForDestroy() const { return _markedForDestroy; }

    template <typename T>
    T* GetComponent() const;

    // ---- Routines and tasks -----------------------------------------------------------------------
    // Starts a routine on this component; its first step runs inside the call. Logs an error and
    // returns a finished handle when the object is inactive.
    // Member coroutines (Task or Routine) belong to the component: they never resume into it once it
    // is destroyed. A waiting task is given up and fails with MissingReference naming the component
    // and its object; awaiting a routine stopped by the destruction fails the same way (Task.h).
    RoutineRef StartRoutine(Routine routine);
    void StopAllRoutines();

    // Visits the component's declared fields for clone remapping and the reference check. Written by
    // ENGINE_FIELDS (engine/core/Fields.h) from the one declaration; not written by hand.
    virtual void VisitRefs(RefVisitor& visit) {}

    // "<Type> on object '<path>'", for error messages.
    std::string Describe() const;

    // ---- AsyncOwner -------------------------------------------------------------------------------
    std::shared_ptr<OwnerLifetime> AsyncLifetime() const final { return LifetimeBlock(); }
    bool AcceptsRoutines() const final;
    std::string AsyncOwnerName() const final;
    std::string DescribeAsyncOwner() const final { return Describe(); }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPostRender() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Destruction (the scene calls these, in this order, just before the component goes): stops its
    // routines so that their awaiters learn the component is gone, then, when tasks or routines are
    // bound to it, leaves them its description.
    void StopRoutinesForDestruction();
    void WriteEpitaph();

    SceneObject* _sceneObject = nullptr;
    Cloner _cloner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _live = false;
    bool _started = false;
    bool _startQueued = false;
    bool _markedForDestroy = false;
    bool _destroyed = false;  // destruction carried out; freed when the scene compacts
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return _sceneObject->GetComponent<T>();
}
}  // namespace engine
