#pragma once
// TextItemView: one draggable cover text (a title or a subtitle picture) of the magazine text stage.
//
// It sits on the object of its image element, so moving the image moves the item. Drag begin puts
// the image under the cover (keeping its world position), a drag follows the pointer, and a drag end
// over the cover leaves it there and calls the handler given to Initialize; a drag end anywhere else
// returns it to its slot in the offer row. The first drop on the cover gives the slot up (the row
// closes the gap); a placed item can be dragged again: moved on the cover (the handler is not called
// again), or put back where it lay when dropped off the cover.

#include <functional>
#include <memory>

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
                    std::function<void()> onSettedAction);

    engine::Image* InnerImage() const { return _image.Get(); }
    bool IsPlaced() const { return _placed; }

    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;

private:
    std::function<void()> _onSettedAction;
};

}  // namespace Corvane::Covertake
