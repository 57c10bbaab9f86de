#include "game/finishing/TextItemView.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Corvane::Covertake {

void TextItemView::Initialize(engine::Ref<engine::RectTransform> imageTransform, std::shared_ptr<engine::Picture> sprite,
                              std::function<void()> onSettedAction, TextItemPlacement placement) {
    _onSettedAction = std::move(onSettedAction);
    _placement = std::move(placement);
    _startParent = GetTransform().Parent();
    _image->Picture(std::move(sprite));
    _imageTransform = std::move(imageTransform);
    if (_placement.traySize != glm::vec2(0.0f)) _image->GetRectTransform().SizeDelta(_placement.traySize);
    else _placement.traySize = _image->GetRectTransform().SizeDelta();
    if (_placement.coverSize == glm::vec2(0.0f)) _placement.coverSize = _placement.traySize;
}

glm::vec2 TextItemView::CoverSize() const { return _placement.coverSize; }

void TextItemView::OnBeginDrag(const engine::PointerEventData&) {
    _heldFrom = _image->GetTransform().Position();
    _image->GetTransform().SetParent(&*_imageTransform, engine::Transform::Keep::WorldPose);
    _image->GetRectTransform().SizeDelta(_placement.coverSize);
    if (_placement.dragging) _placement.dragging(true);
}

void TextItemView::OnDrag(const engine::PointerEventData& event) {
    engine::Transform& image = _image->GetTransform();
    // UI world positions are screen pixels, so the item's centre sits under the pointer.
    image.Position({event.position.x, event.position.y, image.Position().z});
}

void TextItemView::OnEndDrag(const engine::PointerEventData&) {
    if (_placement.dragging) _placement.dragging(false);
    engine::Transform& image = _image->GetTransform();
    const glm::vec3 at = image.Position();
    if (_imageTransform->ContainsScreenPoint({at.x, at.y})) {
        if (_placement.snap) {
            const glm::vec3 local = image.LocalPosition();
            const glm::vec2 snapped = _placement.snap(*this, {local.x, local.y});
            image.LocalPosition({snapped.x, snapped.y, local.z});
        }
        if (_placed) return;  // moved on the cover
        _placed = true;
        // The emptied slot leaves the row, which closes up.
        if (_startParent && _startParent->ChildCount() == 0 && !_startParent->GetSceneObject()->IsMarkedForDestroy()) {
            engine::Destroy(_startParent->GetSceneObject());
        }
        if (_onSettedAction) _onSettedAction();
        return;
    }
    if (_placed) {
        if (_placement.returned) {
            _placement.returned(*this);
            return;
        }
        image.Position(_heldFrom);
        return;
    }
    image.SetParent(_startParent.Get(), engine::Transform::Keep::WorldPose);
    image.LocalPosition({0.0f, 0.0f, 0.0f});
    _image->GetRectTransform().SizeDelta(_placement.traySize);
}

}  // namespace Corvane::Covertake
