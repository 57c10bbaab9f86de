/*
 * Builds scene objects and their components from one-line calls. The UI calls stack on one
 * another: Object creates the scene object, Rect gives it a placed RectTransform, Image, Label and
 * Row add their component to that, and Panel, Button and Mask start from Image. The placement
 * functions only compute RectPlacement values; nothing in a scene changes until Place applies one.
 * A Compose holds no state but its scene reference, so the one order to keep is parents before
 * children.
 */
#include "engine/compose/Compose.h"

#include <stdexcept>

#include "engine/math/Rect.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiArt.h"

namespace engine {

// Both anchors are the same point, so sizeDelta is the element's own size. The pivot keeps its
// default (0.5, 0.5), which is why `position` leads to the centre.
RectPlacement Anchored(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {.anchorMin = anchor, .anchorMax = anchor, .anchoredPosition = position, .sizeDelta = size};
}

RectPlacement Centered(glm::vec2 size, glm::vec2 position) { return Anchored({0.5f, 0.5f}, position, size); }

RectPlacement Stretched(float inset) {
    // With the anchors at the parent's corners, sizeDelta is the difference from the parent's
    // size: an inset of 10 gives -20, so a 300 wide parent holds a 280 wide element. The centred
    // default pivot splits that difference evenly between opposite sides.
    return {.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .sizeDelta = {0.0f - 2.0f * inset, 0.0f - 2.0f * inset}};  // 0 - 0 is +0, like a fresh rect
}

RectPlacement FromBottomLeft(glm::vec2 position, glm::vec2 size) {
    // The pivot moves to the corner along with the anchors; with the default pivot, `position`
    // would lead to the centre instead.
    return {.anchorMin = {0.0f, 0.0f}, .anchorMax = {0.0f, 0.0f}, .pivot = {0.0f, 0.0f}, .anchoredPosition = position,
            .sizeDelta = size};
}

void Place(RectTransform& rect, const RectPlacement& placement) {
    rect.Anchors(placement.anchorMin, placement.anchorMax);
    rect.Pivot(placement.pivot);
    rect.SizeDelta(placement.sizeDelta);
    rect.AnchoredPosition(placement.anchoredPosition);
}

SceneObject* Compose::Object(std::string name, const Component* parent) {
    return _scene.CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
}

SceneObject* Compose::Object(std::string name, const Component* parent, glm::vec3 localPosition, glm::quat localRotation) {
    SceneObject* object = Object(std::move(name), parent);
    // Set once the object has its parent, so the pose is relative to that parent.
    object->GetTransform().LocalPosition(localPosition);
    object->GetTransform().LocalRotation(localRotation);
    return object;
}

engine::Canvas* Compose::Canvas(std::string name, const engine::Canvas::Setup& setup) {
    SceneObject* object = Object(std::move(name));
    // Added first, so the object already has its RectTransform when the Canvas is added and
    // configured.
    object->AddComponent<RectTransform>();
    return Add<engine::Canvas>(object, setup);
}

RectTransform* Compose::Rect(const Component* parent, std::string name, const RectPlacement& placement) {
    SceneObject* object = Object(std::move(name), parent);
    auto* rect = object->AddComponent<RectTransform>();
    Place(*rect, placement);
    return rect;
}

engine::Image* Compose::Image(const Component* parent, std::string name, const RectPlacement& placement,
                              const engine::Image::Setup& setup) {
    return Add<engine::Image>(Rect(parent, std::move(name), placement), setup);
}

engine::Image* Compose::Panel(const Component* parent, std::string name, const RectPlacement& placement, Color color,
                              int cornerRadius) {
    // Picture and border are requested with the same radius, so the slices match the drawn corners
    // and only the parts between them stretch with the panel.
    return Image(parent, std::move(name), placement,
                 {._picture = UiArt::RoundedRect(cornerRadius),
                  ._color = color,
                  ._type = engine::Image::Type::Sliced,
                  ._border = UiArt::RoundedBorder(cornerRadius)});
}

engine::Label* Compose::Label(const Component* parent, std::string name, const RectPlacement& placement,
                              const engine::Label::Setup& setup) {
    return Add<engine::Label>(Rect(parent, std::move(name), placement), setup);
}

engine::Button* Compose::Button(const Component* parent, std::string name, const RectPlacement& placement,
                                const engine::Image::Setup& look, engine::Button::Setup setup) {
    engine::Image* image = Image(parent, std::move(name), placement, look);
    // `setup` is taken by value so that this default can be filled in without touching the
    // caller's copy.
    if (!setup._targetGraphic) setup._targetGraphic = image;
    return Add<engine::Button>(image, setup);
}

HorizontalLayoutGroup* Compose::Row(const Component* parent, std::string name, const RectPlacement& placement,
                                    const HorizontalLayoutGroup::Setup& setup) {
    return Add<HorizontalLayoutGroup>(Rect(parent, std::move(name), placement), setup);
}

engine::Mask* Compose::Mask(const Component* parent, std::string name, const RectPlacement& placement,
                            const engine::Image::Setup& look, const engine::Mask::Setup& setup) {
    return Add<engine::Mask>(Image(parent, std::move(name), placement, look), setup);
}

engine::Camera* Compose::Camera(std::string name, const Component* parent, glm::vec3 position, glm::quat rotation,
                                const engine::Camera::Setup& setup) {
    SceneObject* object = Object(std::move(name), parent);
    // These are the world setters, unlike the local ones in Object and Mesh, so a parent's own
    // pose does not shift the camera.
    object->GetTransform().Position(position);
    object->GetTransform().Rotation(rotation);
    return Add<engine::Camera>(object, setup);
}

MeshRenderer* Compose::Mesh(const Component* parent, std::string name, std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<Material> material, glm::vec3 localPosition, glm::quat localRotation) {
    SceneObject* object = Object(std::move(name), parent, localPosition, localRotation);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->Mesh(std::move(mesh));
    renderer->SharedMaterial(std::move(material));
    return renderer;
}

std::shared_ptr<Picture> WholePicture(std::shared_ptr<Texture2D> texture, glm::vec2 pivot) {
    // The size is read before the texture pointer is moved into Create; afterwards `texture` would
    // be null.
    const float width = static_cast<float>(texture->Width()), height = static_cast<float>(texture->Height());
    return Picture::Create(std::move(texture), engine::Rect{0.0f, 0.0f, width, height}, pivot);
}

}  // namespace engine
