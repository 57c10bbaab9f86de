#pragma once
// Pointer events and the interfaces that receive them. A component receives a kind of event by
// deriving from its handler interface; the event system finds handlers by walking up from the hit
// object to the first object with a live component that handles that kind (see EventSystem.h).

#include <glm/vec2.hpp>

namespace engine {

class SceneObject;

struct PointerEventData {
    int button = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom left
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};          // movement since the previous frame
    bool dragging = false;
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
// The drag target of a press is the first object up the chain with a drag handler.
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};
// Receives the release of a drag that ends over it.
struct DropHandler {
    virtual ~DropHandler() = default;
    virtual void OnDrop(const PointerEventData& event) = 0;
};

}  // namespace engine
