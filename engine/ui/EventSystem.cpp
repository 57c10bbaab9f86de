#include "engine/ui/EventSystem.h"

#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectTransform.h"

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

// The centre of the object's rect on the screen, when it is a UI object.
std::optional<glm::vec2> Centre(SceneObject& object) {
    auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform());
    if (!rect) return std::nullopt;
    const auto corners = rect->WorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

bool IsUnder(const SceneObject* object, const SceneObject& root) {
    for (const Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent()) {
        if (t->GetSceneObject() == &root) return true;
    }
    return false;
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
    Keys();
}

void EventSystem::Keys() {
    World* world = World::Of(GetSceneObject()->GetScene());
    if (!world) return;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (Input::GetKeyDown(key)) {
            if (_keyPresses[static_cast<std::size_t>(k)].origin) KeyRelease(key);  // a release we never saw
            const std::vector<KeyShortcut*>& all = KeyShortcut::All(*world);
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                KeyShortcut* shortcut = *it;
                if (!shortcut || !shortcut->IsLive() || !shortcut->Handles(key)) continue;
                SceneObject& object = *shortcut->GetSceneObject();
                const std::optional<glm::vec2> centre = Centre(object);
                if (!centre || !IsUnder(HitObject(*this, *centre), object)) continue;
                KeyPress(key, *shortcut);
                break;
            }
        }
        if (Input::GetKeyUp(key) && _keyPresses[static_cast<std::size_t>(k)].origin) KeyRelease(key);
    }
}

void EventSystem::KeyPress(Key key, KeyShortcut& shortcut) {
    KeyPressState& press = _keyPresses[static_cast<std::size_t>(key)];
    SceneObject* origin = shortcut.GetSceneObject();
    const glm::vec2 centre = *Centre(*origin);
    press = KeyPressState{};
    press.origin = origin;
    press.event.position = centre;
    press.event.pressPosition = centre;
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    press.release = centre + shortcut.Swipe() * screen;
    SceneObject* downTarget = FindHandler<PointerDownHandler>(origin);
    press.target = downTarget ? downTarget : FindHandler<PointerClickHandler>(origin);
    Execute<PointerDownHandler>(downTarget, [&](PointerDownHandler& h) { h.OnPointerDown(press.event); });
}

void EventSystem::KeyRelease(Key key) {
    KeyPressState press = std::move(_keyPresses[static_cast<std::size_t>(key)]);
    _keyPresses[static_cast<std::size_t>(key)] = KeyPressState{};
    press.event.delta = press.release - press.event.position;
    press.event.position = press.release;
    SceneObject* target = press.target.Get();
    Execute<PointerUpHandler>(target, [&](PointerUpHandler& h) { h.OnPointerUp(press.event); });
    SceneObject* origin = press.origin.Get();
    if (target && origin && origin->ActiveInHierarchy() && FindHandler<PointerClickHandler>(origin) == target) {
        Execute<PointerClickHandler>(target, [&](PointerClickHandler& h) { h.OnPointerClick(press.event); });
        if (press.target) Clicked.Invoke(*target);
    }
}

void EventSystem::OnDisable() {
    Reset();
    _keyPresses = {};
}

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
