#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

template <typename Handler>
bool Handles(const SceneObject& object) {
    for (const auto& owned : object.Components()) {
        if (owned->IsLive() && dynamic_cast<Handler*>(owned.get())) return true;
    }
    return false;
}

// The first object from `start` upward with a live component handling the event kind.
template <typename Handler>
SceneObject* FindHandler(SceneObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
        if (Handles<Handler>(*t->GetSceneObject())) return t->GetSceneObject();
    }
    return nullptr;
}

// Calls every live handler of the kind on the object, in component order. A handler may deactivate
// or destroy things, so liveness is checked before each call.
template <typename Handler, typename Call>
void Execute(SceneObject* target, Call call) {
    if (!target) return;
    const auto& components = target->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (!component->IsLive()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component)) call(*handler);
    }
}

// The top hit among the canvases of the event system's own world.
SceneObject* HitObject(const Component& system, glm::vec2 position) {
    World* world = World::Of(system.GetSceneObject()->GetScene());
    Graphic* hit = world ? Canvas::RaycastTopmost(*world, position) : nullptr;
    return hit ? hit->GetSceneObject() : nullptr;
}

}  // namespace

void EventSystem::OnUpdate() {
    const glm::vec2 position = Input::MousePosition();
    if (Input::GetMouseButtonDown(0)) {
        if (_pressed) Release(_lastPosition);  // a release we never saw
        Press(position);
    } else if (_pressed) {
        Move(position);
    }
    if (_pressed && Input::GetMouseButtonUp(0)) Release(position);
    _lastPosition = position;
}

void EventSystem::OnDisable() { Reset(); }

void EventSystem::Reset() {
    _pressed = false;
    _dragging = false;
    _eligibleForClick = false;
    _pressTarget = nullptr;
    _dragTarget = nullptr;
}

void EventSystem::Press(glm::vec2 position) {
    Reset();
    _pressed = true;
    _eligibleForClick = true;
    _event = PointerEventData{};
    _event.position = position;
    _event.pressPosition = position;
    _lastPosition = position;

    SceneObject* hit = HitObject(*this, position);
    SceneObject* downTarget = FindHandler<PointerDownHandler>(hit);
    SceneObject* pressTarget = downTarget ? downTarget : FindHandler<PointerClickHandler>(hit);
    _pressTarget = pressTarget;
    _dragTarget = FindHandler<DragHandler>(hit);
    Execute<PointerDownHandler>(downTarget, [&](PointerDownHandler& h) { h.OnPointerDown(_event); });
}

void EventSystem::Move(glm::vec2 position) {
    _event.delta = position - _lastPosition;
    _event.position = position;
    const bool moved = position != _lastPosition;
    if (!moved || !_dragTarget) return;
    if (!_dragging) {
        if (glm::distance(position, _event.pressPosition) < _dragThreshold) return;
        _dragging = true;
        _event.dragging = true;
        SceneObject* dragTarget = _dragTarget.Get();
        if (_pressTarget.Get() != dragTarget) {
            Execute<PointerUpHandler>(_pressTarget.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(_event); });
            _eligibleForClick = false;
            _pressTarget = nullptr;
        }
        Execute<BeginDragHandler>(_dragTarget.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(_event); });
    }
    Execute<DragHandler>(_dragTarget.Get(), [&](DragHandler& h) { h.OnDrag(_event); });
}

void EventSystem::Release(glm::vec2 position) {
    _event.delta = position - _lastPosition;
    _event.position = position;
    SceneObject* pressTarget = _pressTarget.Get();
    Execute<PointerUpHandler>(pressTarget, [&](PointerUpHandler& h) { h.OnPointerUp(_event); });

    SceneObject* hit = HitObject(*this, position);
    if (_eligibleForClick && pressTarget && FindHandler<PointerClickHandler>(hit) == pressTarget) {
        Execute<PointerClickHandler>(pressTarget, [&](PointerClickHandler& h) { h.OnPointerClick(_event); });
        if (_pressTarget) Clicked.Invoke(*pressTarget);
    }
    if (_dragging) {
        Execute<DropHandler>(FindHandler<DropHandler>(hit), [&](DropHandler& h) { h.OnDrop(_event); });
        Execute<EndDragHandler>(_dragTarget.Get(), [&](EndDragHandler& h) { h.OnEndDrag(_event); });
    }
    Reset();
}

}  // namespace engine
