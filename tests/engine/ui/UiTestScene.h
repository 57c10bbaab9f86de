#pragma once
// A headless UI scene for tests: a 1080 x 1920 test world (canvas scale 1, so canvas units are screen
// pixels), one canvas and one event system, and helpers that place elements by screen rectangle.

#include <string>

#include "engine/compose/Compose.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace engine::test {

class UiTestScene {
public:
    explicit UiTestScene(TestWorldOptions options = {}) : world(options), build(world.GetScene()) {
        canvas = build.Canvas("Canvas");
        events = build.Object<EventSystem>("EventSystem");
    }

    // A rect whose bottom-left corner sits at `position` (canvas units from the canvas's bottom left)
    // with the given size, under `parent` (default: the canvas root).
    RectTransform* Rect(const std::string& name, glm::vec2 position, glm::vec2 size, Transform* parent = nullptr) {
        return build.Rect(parent ? parent : &canvas->Root(), name, FromBottomLeft(position, size));
    }

    // A rect with a plain image on it (a raycast target).
    Image* ImageAt(const std::string& name, glm::vec2 position, glm::vec2 size, Transform* parent = nullptr) {
        return Rect(name, position, size, parent)->GetSceneObject()->AddComponent<Image>();
    }

    TestWorld world;
    Compose build;  // into the live scene
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace engine::test
