/*
 * Keeps a UI rectangle placed relative to its parent's rectangle. Two positions describe it, the
 * anchored position and the base Transform's local position, and Sync reconciles them by using
 * _writtenLocal to tell a direct move from a change of the parent. Sizes are not stored: Size and
 * LocalRect work them out from the parent's rect on each call. Setters that alter anchors, pivot
 * or size go through ChangeGeometry, which syncs the subtree before and after the change.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

RectTransform* AsRectTransform(Transform& transform) { return dynamic_cast<RectTransform*>(&transform); }

// Recurses through LocalRect and Size up to the first ancestor that is not a RectTransform, so the
// cost grows with depth. Against the empty rect the anchors have no effect and the size is
// sizeDelta alone.
Rect RectTransform::ParentRect() const {
    if (Transform* parent = Parent()) {
        if (auto* rect = dynamic_cast<RectTransform*>(parent)) return rect->LocalRect();
    }
    return Rect{};
}

// With a parent spanning x -100 to 100, anchors 0 and 1 and pivot 0.25, the reference is -100 +
// 200 * 0.25 = -50.
glm::vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const glm::vec2 aMin = parent.Min() + _anchorMin * parent.Size();
    const glm::vec2 aMax = parent.Min() + _anchorMax * parent.Size();
    return aMin + (aMax - aMin) * _pivot;
}

// With a parent 200 wide, anchors 0 and 1 and sizeDelta -20 give 180. Equal anchors span nothing,
// so the size no longer depends on the parent.
glm::vec2 RectTransform::Size() const {
    const Rect parent = ParentRect();
    return (_anchorMax - _anchorMin) * parent.Size() + _sizeDelta;
}

Rect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::Sync() {
    const glm::vec3 local = LocalPosition();
    const glm::vec2 reference = AnchorReference();
    // A mismatch means a direct move, which becomes the new anchored position; otherwise the
    // anchored position wins. With reference 50 and anchored 10, local is 60. If the reference
    // becomes 80, local follows to 90; if local was set to 75 instead, anchored becomes 25.
    if (local.x != _writtenLocal.x || local.y != _writtenLocal.y) {
        _anchoredPosition = glm::vec2(local) - reference;
    }
    const glm::vec2 target = reference + _anchoredPosition;
    if (target.x != local.x || target.y != local.y) LocalPosition(glm::vec3(target, local.z));
    _writtenLocal = target;
}

void RectTransform::SyncSubtree() {
    Sync();
    for (Transform* child : Children()) {
        // A plain Transform child ends the descent. A rect directly under it is placed against an
        // empty parent rect, so this rect's size does not reach it.
        if (auto* rect = dynamic_cast<RectTransform*>(child)) {
            rect->SyncSubtree();
        }
    }
}

// The first pass matters for a child moved directly to x 30 while its reference is 0: if the
// change shifts the reference to 20, converting afterwards would store 10 instead of 30.
template <typename Change>
void RectTransform::ChangeGeometry(Change&& change) {
    // Take over direct moves first, against the rect they were made in, then re-place everything.
    SyncSubtree();
    change();
    SyncSubtree();
}

void RectTransform::AnchorMin(glm::vec2 value) {
    ChangeGeometry([&] { _anchorMin = value; });
}

void RectTransform::AnchorMax(glm::vec2 value) {
    ChangeGeometry([&] { _anchorMax = value; });
}

void RectTransform::Anchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    ChangeGeometry([&] {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
    });
}

void RectTransform::Pivot(glm::vec2 value) {
    ChangeGeometry([&] { _pivot = value; });
}

void RectTransform::SizeDelta(glm::vec2 value) {
    ChangeGeometry([&] { _sizeDelta = value; });
}

glm::vec2 RectTransform::AnchoredPosition() {
    Sync();
    return _anchoredPosition;
}

void RectTransform::AnchoredPosition(glm::vec2 value) {
    // Absorbs a pending direct move first. Otherwise the second Sync would find that move and
    // overwrite the value just assigned.
    Sync();
    _anchoredPosition = value;
    Sync();
}

void RectTransform::Size(glm::vec2 value) {
    // sizeDelta changes by the difference; the anchored position (the pivot point) stays.
    const glm::vec2 current = Size();
    SizeDelta(_sizeDelta + (value - current));
}

glm::vec2 RectTransform::OffsetMin() {
    Sync();
    return _anchoredPosition - _sizeDelta * _pivot;
}

// Moves the lower-left corner and keeps the upper-right one fixed. With pivot 0.5, sizeDelta 100
// and anchored 0, going from -50 to -30 gives sizeDelta 80 and anchored 10, so OffsetMax stays 50.
void RectTransform::OffsetMin(glm::vec2 value) {
    Sync();
    const glm::vec2 offset = value - (_anchoredPosition - _sizeDelta * _pivot);
    ChangeGeometry([&] {
        _sizeDelta -= offset;
        _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    });
}

glm::vec2 RectTransform::OffsetMax() {
    Sync();
    return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

void RectTransform::OffsetMax(glm::vec2 value) {
    Sync();
    const glm::vec2 offset = value - (_anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot));
    ChangeGeometry([&] {
        _sizeDelta += offset;
        // The pivot takes its share of the growth, which cancels the larger sizeDelta * pivot and
        // leaves OffsetMin unchanged.
        _anchoredPosition += offset * _pivot;
    });
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() {
    Sync();
    const Rect rect = LocalRect();
    const glm::mat4 matrix = LocalToWorldMatrix();
    const glm::vec2 local[4] = {{rect.XMin(), rect.YMin()},
                                {rect.XMin(), rect.YMax()},
                                {rect.XMax(), rect.YMax()},
                                {rect.XMax(), rect.YMin()}};
    std::array<glm::vec3, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(matrix * glm::vec4(local[i], 0.0f, 1.0f));
    return out;
}

// Bounds all four corners, so a rotated rect reports a larger area than its own: a 100 by 100
// square turned 45 degrees gives about 141 by 141.
Rect RectTransform::ScreenRect() {
    const auto corners = WorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& corner : corners) {
        lo = glm::min(lo, glm::vec2(corner));
        hi = glm::max(hi, glm::vec2(corner));
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) {
    Sync();
    // A ray along +Z through the point, intersected with the rect's plane (local z = 0).
    const glm::mat4 toLocal = WorldToLocalMatrix();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
    // The w of 0 leaves translation out of the direction, whereas the origin above uses 1 to
    // include it.
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    // A ray parallel to the plane has no single hit, and the division below would blow up.
    if (std::abs(direction.z) < 1e-6f) return false;
    const float t = -origin.z / direction.z;
    const glm::vec3 hit = origin + direction * t;
    return LocalRect().Contains(glm::vec2(hit));
}

}  // namespace engine
