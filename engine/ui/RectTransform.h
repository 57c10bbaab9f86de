#pragma once
// RectTransform: the transform of a UI object, a rectangle placed relative to its parent's rectangle.
//
// For a child of parent rect P: the anchor rectangle runs from P.min + anchorMin x P.size to
// P.min + anchorMax x P.size; the own size is (anchor rectangle size + sizeDelta); the pivot sits at
// lerp(anchor min, anchor max, pivot) + anchoredPosition; the own rect, in local space, starts at
// -pivot x size. Without a RectTransform parent, P is an empty rect at the parent's origin.
//
// The anchored position is kept when the parent's rect changes (its children move with it). Moving
// the object through the plain Transform API (LocalPosition, Position, SetParent keeping the world
// pose) is noticed at the next read and turned back into an anchored position, so both views agree.
//
// Add it with SceneObject::AddComponent<RectTransform>(): it replaces the plain transform.

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"

namespace engine {

class RectTransform final : public Transform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    // ---- Placement ---------------------------------------------------------------------------
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void AnchorMin(glm::vec2 value);
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void AnchorMax(glm::vec2 value);
    // Both anchors at once (one relayout of the children instead of two).
    void Anchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
    glm::vec2 Pivot() const { return _pivot; }
    void Pivot(glm::vec2 value);
    glm::vec2 AnchoredPosition();
    void AnchoredPosition(glm::vec2 value);
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SizeDelta(glm::vec2 value);
    // Offsets of the rect's lower-left and upper-right corners from the matching anchors.
    glm::vec2 OffsetMin();
    void OffsetMin(glm::vec2 value);
    glm::vec2 OffsetMax();
    void OffsetMax(glm::vec2 value);

    // ---- Size and rect -------------------------------------------------------------------------
    // The rect's size (anchor rectangle size + sizeDelta).
    glm::vec2 Size() const;
    // Makes the rect this size through sizeDelta; the pivot point stays where it is.
    void Size(glm::vec2 value);
    // The rect in local space: min corner at -pivot x size.
    Rect LocalRect() const;
    // World corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners();
    // The axis-aligned screen rectangle around the world corners (UI world = screen pixels).
    Rect ScreenRect();

    // ---- Hit testing ---------------------------------------------------------------------------
    // Whether the screen point (pixels, origin bottom left) falls in the rect, tested in local space
    // with xMin <= x < xMax and yMin <= y < yMax. The point is projected along the view axis onto
    // the rect's plane; a rect seen edge-on contains nothing. Masks are not considered.
    bool ContainsScreenPoint(glm::vec2 screenPoint);

    // ---- Keeping local and anchored position in step --------------------------------------------
    // Brings the local position in line with the anchored position (and takes over a position set
    // through the plain Transform API). Reads do it themselves; the canvas does it for the whole tree
    // every frame before layout and drawing.
    void Sync();
    // Sync for this rect and every RectTransform below it.
    void SyncSubtree();

private:
    void OnEnable() override { Sync(); }
    // The parent's local rect, or an empty rect when the parent is not a RectTransform.
    Rect ParentRect() const;
    // Where the pivot sits in the parent's space when the anchored position is zero.
    glm::vec2 AnchorReference() const;
    // Runs a change of this rect's geometry: children keep their anchored positions.
    template <typename Change>
    void ChangeGeometry(Change&& change);

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0.0f, 0.0f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    // The local x and y this rect last wrote; a different value means someone moved it directly.
    glm::vec2 _writtenLocal{0.0f, 0.0f};
};

// The object's RectTransform, or null when it has a plain transform.
RectTransform* AsRectTransform(Transform& transform);

}  // namespace engine
