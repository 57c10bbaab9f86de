#pragma once
// EventSystem: turns the primary pointer into UI events, in the update phase (put one on any live
// object of the scene; it does its work in OnUpdate).
//
// Hit test: the topmost live raycast-target graphic under the pointer across all canvases (later
// canvases, later siblings and children on top); only that hit receives events. Handlers are found
// by walking up from the hit object to the first object with a live component of the needed kind.
//   Press:   pointer-down to the press target (first down-handler up the chain; without one, the
//            first click-handler); the first drag-handler up the chain becomes the drag target.
//   Drag:    begins in a frame where the pointer moved once its distance from the press position
//            reaches the threshold; begin-drag and the first drag come in that frame; drags go to the
//            drag target wherever the pointer is. If the drag target is not the press target, the
//            press target gets pointer-up then and the click is cancelled.
//   Release: pointer-up to the press target; a click when the click-handler above what is under the
//            pointer now is the press target and nothing cancelled it; then drop (to the drop
//            handler under the pointer) and end-drag to the drag target, if dragging.
// A press and a release in the same frame make a whole click in that frame.
// Keys: each key of a KeyShortcut that can act (KeyShortcut.h) gives its object the same press,
// release and click, one key press at a time per key, beside the pointer's own.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/platform/Input.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class KeyShortcut;

class EventSystem final : public Component {
    ENGINE_FIELDS((Optional, float, _dragThreshold, 10.0f))  // pixels

public:
    // Raised after each click was delivered, with the object that took it (feedback such as a
    // tap sound hangs here, once for every control).
    Event<SceneObject&> Clicked;

    // Whether a drag is in progress.
    bool IsDragging() const { return _dragging; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Press(glm::vec2 position);
    void Move(glm::vec2 position);
    void Release(glm::vec2 position);
    void Reset();
    void Keys();
    void KeyPress(Key key, KeyShortcut& shortcut);
    void KeyRelease(Key key);

    struct KeyPressState {
        Ref<SceneObject> target;  // the press target
        Ref<SceneObject> origin;  // the shortcut's object
        PointerEventData event;
        glm::vec2 release{0.0f};
    };
    std::array<KeyPressState, static_cast<std::size_t>(Key::Count)> _keyPresses;

    bool _pressed = false;
    bool _dragging = false;
    bool _eligibleForClick = false;
    Ref<SceneObject> _pressTarget;
    Ref<SceneObject> _dragTarget;
    PointerEventData _event;
    glm::vec2 _lastPosition{0.0f};
};

}  // namespace engine
