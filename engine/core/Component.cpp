/*
 * Connects a component to its scene object, its scene and the scheduler. Several methods also
 * accept a component that has no object yet, but GetTransform needs one.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/async/Scheduler.h"
#include "engine/core/Scene.h"

namespace engine {

// Only the enabled flag is carried over here; the scene object, the cloner and the lifecycle flags
// take their in-class defaults, so a copy starts unattached and not live.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return _sceneObject->GetTransform(); }

void Component::Enabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_sceneObject) _sceneObject->GetScene().NotifyEnabledChanged(*this);
}

std::string Component::Describe() const {
    std::string type = DemangledTypeName(typeid(*this));
    return _sceneObject ? type + " on object '" + _sceneObject->Path() + "'" : type;
}

bool Component::AcceptsRoutines() const { return _sceneObject && _sceneObject->ActiveInHierarchy(); }

std::string Component::AsyncOwnerName() const { return _sceneObject ? _sceneObject->Name() : std::string(); }

RoutineRef Component::StartRoutine(Routine routine) {
    return RoutineRef(Scheduler::Current().StartRoutine(std::move(routine), this));
}

void Component::StopAllRoutines() {
    if (Scheduler::HasCurrent()) Scheduler::Current().StopRoutinesOf(this);
}

void Component::StopRoutinesForDestruction() {
    if (Scheduler::HasCurrent()) Scheduler::Current().StopRoutinesOf(this, Scheduler::StopCause::OwnerDestroyed);
}

void Component::WriteEpitaph() {
    Lifetime& lifetime = *LifetimeBlock();
    // The description is written only when frames are bound to this component, and an earlier one
    // is kept.
    if (lifetime.boundFrames > 0 && lifetime.epitaph.empty()) lifetime.epitaph = Describe();
}

}  // namespace engine
