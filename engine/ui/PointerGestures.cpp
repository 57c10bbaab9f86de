/*
 * Aims scripted pointer input at UI elements by turning each RectTransform into a plain screen
 * point and handing that to PointerScript. DragBetween measures both ends up front, so a target
 * that moves during the drag is not followed.
 */
#include "engine/ui/PointerGestures.h"

#include "engine/ui/RectTransform.h"

namespace engine {

glm::vec2 ScreenCenter(RectTransform& element) { return element.ScreenRect().Center(); }

PointerScript& TapOn(PointerScript& script, RectTransform& element) { return script.Tap(ScreenCenter(element)); }

PointerScript& HoldOn(PointerScript& script, RectTransform& element, int frames) {
    return script.Hold(ScreenCenter(element), frames);
}

PointerScript& HoldOnSeconds(PointerScript& script, RectTransform& element, double seconds) {
    return script.HoldSeconds(ScreenCenter(element), seconds);
}

PointerScript& DragBetween(PointerScript& script, RectTransform& from, RectTransform& to, int frames) {
    return script.Drag(ScreenCenter(from), ScreenCenter(to), frames);
}

}  // namespace engine
