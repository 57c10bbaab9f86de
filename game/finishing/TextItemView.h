#pragma once
// TextItemView: one draggable cover text (a title or a subtitle picture) of the magazine text stage.
//
// It sits on the object of its image element, so moving the image moves the item. Drag begin puts
// the image under the cover (keeping its world position) at the size it has on the cover, a drag
// follows the pointer, and a drag end over the cover lets the stage snap it to the cover's guides and
// calls the handler given to Initialize; a drag end anywhere else returns it to its slot in the offer
// row at its tray size. The first drop on the cover gives the slot up (the row closes the gap); a
// placed item can be dragged again: moved on the cover (snapped again, the handler is not called
// again), or, dropped off the cover, handed to the stage's return handler (back to the tray) or,
// without one, put back where it lay.

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class TextItemView;

// What the stage decides for an item; every part may be left empty.
struct TextItemPlacement {
    glm::vec2 traySize{0.0f};   // the image's size in the offer row (zero: as the template has it)
    glm::vec2 coverSize{0.0f};  // the image's size on the cover (zero: its tray size)
    // The item's centre on the cover (the cover's local units) for a drop at `dropped`.
    std::function<glm::vec2(const TextItemView& item, glm::vec2 dropped)> snap;
    // Called with true when a drag starts and false when it ends.
    std::function<void(bool dragging)> dragging;
    // A placed item dropped off the cover.
    std::function<void(TextItemView& item)> returned;
};

class TextItemView final : public engine::Component,
                           public engine::BeginDragHandler,
                           public engine::DragHandler,
                           public engine::EndDragHandler {
    ENGINE_FIELDS((Required, engine::Ref<engine::Image>, _image),
                  (Internal, engine::Ref<engine::RectTransform>, _imageTransform),  // the drop target
                  (Internal, engine::Ref<engine::Transform>, _startParent),
                  (Internal, bool, _placed, false),
                  (Internal, glm::vec3, _heldFrom))  // where the dragged image lay, world space

public:
    // `imageTransform` is the cover's rectangle, `sprite` the item's picture, `onSettedAction` what to
    // call when the item is dropped on the cover (may be empty).
    void Initialize(engine::Ref<engine::RectTransform> imageTransform, std::shared_ptr<engine::Picture> sprite,
                    std::function<void()> onSettedAction, TextItemPlacement placement = {});

    engine::Image* InnerImage() const { return _image.Get(); }
    bool IsPlaced() const { return _placed; }
    // The image's size on the cover, in the cover's units.
    glm::vec2 CoverSize() const;

    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;

private:
    std::function<void()> _onSettedAction;
    TextItemPlacement _placement;
};

}  // namespace Corvane::Covertake
