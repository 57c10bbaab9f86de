#pragma once
// Pointer gestures aimed at UI elements: PointerScript helpers that take a RectTransform and act at
// the centre of its screen rect. The rect is read when the gesture is written, so write it after the
// layout the gesture should see (after a frame has run, or after a forced layout rebuild).

#include <glm/vec2.hpp>

#include "engine/platform/PointerScript.h"

namespace engine {

class RectTransform;

// The centre of the element's screen rect (pixels, origin bottom left).
glm::vec2 ScreenCenter(RectTransform& element);

PointerScript& TapOn(PointerScript& script, RectTransform& element);
PointerScript& HoldOn(PointerScript& script, RectTransform& element, int frames);
PointerScript& HoldOnSeconds(PointerScript& script, RectTransform& element, double seconds);
PointerScript& DragBetween(PointerScript& script, RectTransform& from, RectTransform& to, int frames);

}  // namespace engine
