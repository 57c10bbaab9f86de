#pragma once
// Building UI objects from code (the composition root and tests): objects that come with a
// RectTransform, and a canvas root.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A new object with a RectTransform, under `parent` or at the root. The rect starts centred on its
// parent's rect (anchors and pivot at 0.5) with the given size.
RectTransform* CreateUiObject(Scene& scene, std::string name, Transform* parent = nullptr,
                              glm::vec2 size = {100.0f, 100.0f});

// A rect stretched over its parent's rect, inset by `inset` on every side.
RectTransform* CreateStretchedUiObject(Scene& scene, std::string name, Transform* parent, float inset = 0.0f);

// A root object with a RectTransform and a Canvas.
Canvas* CreateCanvas(Scene& scene, std::string name, const Canvas::Setup& setup = {});

}  // namespace engine
