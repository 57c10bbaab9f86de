#pragma once
// EventTrigger: hands every pointer event that reaches its object to callbacks. It handles every kind,
// so it receives them all for its subtree (its parents get none) and can be both the press target
// and the drag target. Callbacks are added at run time: a clone starts without them.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public DropHandler {
public:
    Event<const PointerEventData&> PointerDown;
    Event<const PointerEventData&> PointerUp;
    Event<const PointerEventData&> PointerClick;
    Event<const PointerEventData&> BeginDrag;
    Event<const PointerEventData&> Drag;
    Event<const PointerEventData&> EndDrag;
    Event<const PointerEventData&> Drop;

    void OnPointerDown(const PointerEventData& event) override { PointerDown.Invoke(event); }
    void OnPointerUp(const PointerEventData& event) override { PointerUp.Invoke(event); }
    void OnPointerClick(const PointerEventData& event) override { PointerClick.Invoke(event); }
    void OnBeginDrag(const PointerEventData& event) override { BeginDrag.Invoke(event); }
    void OnDrag(const PointerEventData& event) override { Drag.Invoke(event); }
    void OnEndDrag(const PointerEventData& event) override { EndDrag.Invoke(event); }
    void OnDrop(const PointerEventData& event) override { Drop.Invoke(event); }
};

}  // namespace engine
