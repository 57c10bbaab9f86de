#include "engine/core/Component.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Scene.h"

namespace engine {

Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return _sceneObject->GetTransform(); }

void Component::Enabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_sceneObject) _sceneObject->GetScene().NotifyEnabledChanged(*this);
}

RoutineRef Component::StartRoutine(Routine routine) {
    return RoutineRef(Scheduler::Current().StartRoutine(std::move(routine), this));
}

void Component::StopAllRoutines() {
    if (Scheduler::HasCurrent()) Scheduler::Current().StopRoutinesOf(this);
}

}  // namespace engine
