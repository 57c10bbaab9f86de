#include "engine/ui/UiFactory.h"

namespace engine {

RectTransform* CreateUiObject(Scene& scene, std::string name, Transform* parent, glm::vec2 size) {
    SceneObject* object = scene.CreateObject(std::move(name), parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SizeDelta(size);
    rect->AnchoredPosition({0.0f, 0.0f});
    return rect;
}

RectTransform* CreateStretchedUiObject(Scene& scene, std::string name, Transform* parent, float inset) {
    RectTransform* rect = CreateUiObject(scene, std::move(name), parent);
    rect->Anchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SizeDelta({-2.0f * inset, -2.0f * inset});
    rect->AnchoredPosition({0.0f, 0.0f});
    return rect;
}

Canvas* CreateCanvas(Scene& scene, std::string name, const Canvas::Setup& setup) {
    SceneObject* object = scene.CreateObject(std::move(name));
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->Configure(setup);
    return canvas;
}

}  // namespace engine
