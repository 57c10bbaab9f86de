/*
 * Lays out a row in two passes over the children. The first sums their minimum, preferred and
 * flexible widths; the second turns the group's width into a shrink factor and a flexible
 * multiplier, then places each child from a running position. Both passes pick and measure
 * children through the same helpers, so the totals match what is placed.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Scalar.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct AxisSizes {
    float min;
    float preferred;
    float flexible;
};

// Null means the child takes no part: it adds neither width nor spacing and is not moved. A
// disabled LayoutElement cannot exclude its object.
RectTransform* LayoutChild(Transform& child) {
    if (!child.GetSceneObject()->ActiveSelf()) return nullptr;
    auto* rect = AsRectTransform(child);
    if (!rect) return nullptr;
    if (const auto* element = child.GetSceneObject()->GetComponent<LayoutElement>()) {
        if (element->Enabled() && element->Settings()._ignoreLayout) return nullptr;
    }
    return rect;
}

// Without size control the child's sizeDelta is both minimum and preferred, so it cannot shrink,
// though forceExpand can still widen the cell around it.
AxisSizes ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand) {
    AxisSizes sizes{};
    const float current = child.SizeDelta()[axis];
    const LayoutElement* element = child.GetSceneObject()->GetComponent<LayoutElement>();
    if (element && !element->Enabled()) element = nullptr;
    if (!controlSize) {
        sizes = {current, current, 0.0f};
    } else {
        const auto& s = element ? element->Settings() : LayoutElement::Setup{};
        const float min = axis == 0 ? s._minWidth : s._minHeight;
        const float preferred = axis == 0 ? s._preferredWidth : s._preferredHeight;
        const float flexible = axis == 0 ? s._flexibleWidth : s._flexibleHeight;
        // A negative setting counts as unset. Preferred is never below minimum: 50 and 30 give 50
        // for both.
        sizes.min = min >= 0.0f ? min : 0.0f;
        sizes.preferred = std::max(sizes.min, preferred >= 0.0f ? preferred : child.Size()[axis]);
        sizes.flexible = flexible >= 0.0f ? flexible : 0.0f;
    }
    if (forceExpand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

// Places the child with its top-left corner `position` units in from the group's top-left corner
// along the axis (x grows right, y grows down); size < 0 keeps the child's own size.
void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // The arithmetic below measures from the parent's top-left corner, so both anchors must sit
    // there first.
    if (child.AnchorMin() != glm::vec2(0.0f, 1.0f) || child.AnchorMax() != glm::vec2(0.0f, 1.0f)) {
        child.Anchors({0.0f, 1.0f}, {0.0f, 1.0f});
    }
    glm::vec2 sizeDelta = child.SizeDelta();
    if (size >= 0.0f && sizeDelta[axis] != size) {
        sizeDelta[axis] = size;
        child.SizeDelta(sizeDelta);
    }
    const float own = sizeDelta[axis];
    glm::vec2 anchored = child.AnchoredPosition();
    // With position 10, size 100 and a centred pivot, x becomes 60; with position 10 and height
    // 40, y becomes -30, negative because anchored y grows upward.
    anchored[axis] = axis == 0 ? position + own * child.Pivot().x : -position - own * (1.0f - child.Pivot().y);
    child.AnchoredPosition(anchored);
}

}  // namespace

void HorizontalLayoutGroup::Rebuild() {
    auto* rect = AsRectTransform(GetTransform());
    if (!rect) return;
    const glm::vec2 groupSize = rect->Size();
    const Padding& pad = _padding;
    const float alignX = HorizontalFraction(_childAlignment);
    const float alignY = VerticalFractionFromTop(_childAlignment);

    // Main axis: totals first (they include padding and spacing), then placement.
    float totalMin = pad.left + pad.right, totalPreferred = totalMin, totalFlexible = 0.0f;
    int count = 0;
    for (Transform* child : GetTransform().Children()) {
        RectTransform* childRect = LayoutChild(*child);
        if (!childRect) continue;
        const AxisSizes s = ChildSizes(*childRect, 0, _controlChildWidth, _forceExpandWidth);
        // The gap goes before every child but the first, so three children get two gaps.
        const float gap = count > 0 ? _spacing : 0.0f;
        totalMin += s.min + gap;
        totalPreferred += s.preferred + gap;
        totalFlexible += s.flexible;
        ++count;
    }
    if (count == 0) return;

    const float width = groupSize.x;
    float position = pad.left;
    float flexibleMultiplier = 0.0f;
    // With width 400 and preferred total 300, two flexible units receive 50 each; with none,
    // centre alignment moves the row's start by 50.
    const float surplus = width - totalPreferred;
    if (surplus > 0.0f) {
        if (totalFlexible == 0.0f) {
            position = pad.left + surplus * alignX;
        } else {
            flexibleMultiplier = surplus / totalFlexible;
        }
    }
    float minToPreferred = 0.0f;
    // Width 150 between a minimum of 100 and a preferred total of 200 gives 0.5. Equal totals
    // leave nothing to interpolate, and the test avoids dividing by zero.
    if (totalMin != totalPreferred) minToPreferred = Clamp01((width - totalMin) / (totalPreferred - totalMin));

    const float innerHeight = groupSize.y - pad.top - pad.bottom;
    for (Transform* child : GetTransform().Children()) {
        RectTransform* childRect = LayoutChild(*child);
        if (!childRect) continue;
        // Main axis.
        const AxisSizes sx = ChildSizes(*childRect, 0, _controlChildWidth, _forceExpandWidth);
        const float cellWidth = sx.min + (sx.preferred - sx.min) * minToPreferred + sx.flexible * flexibleMultiplier;
        if (_controlChildWidth) {
            SetChildAlongAxis(*childRect, 0, position, cellWidth);
        } else {
            // The child keeps its width and is aligned in its cell: 60 wide in a cell of 100,
            // centred, starts 20 in.
            const float offsetInCell = (cellWidth - childRect->SizeDelta().x) * alignX;
            SetChildAlongAxis(*childRect, 0, position + offsetInCell, -1.0f);
        }
        position += cellWidth + _spacing;

        // Cross axis.
        const AxisSizes sy = ChildSizes(*childRect, 1, _controlChildHeight, _forceExpandHeight);
        // With inner height 100, minimum 20 and preferred 60, the child gets 60, or 100 when
        // flexible. The max keeps the upper bound from falling below the lower one, which
        // std::clamp requires.
        const float required = std::clamp(innerHeight, sy.min, sy.flexible > 0.0f ? std::max(innerHeight, sy.min) : sy.preferred);
        // Height 120, padding 10 on both sides and 60 required leave 40 spare; centred, the child
        // starts at 30.
        const float start = pad.top + (groupSize.y - (required + pad.top + pad.bottom)) * alignY;
        if (_controlChildHeight) {
            SetChildAlongAxis(*childRect, 1, start, required);
        } else {
            const float offsetInCell = (required - childRect->SizeDelta().y) * alignY;
            SetChildAlongAxis(*childRect, 1, start + offsetInCell, -1.0f);
        }
    }
}

// The group on this object runs before the recursion because it can resize children whose own
// groups then read those sizes. Only children with a RectTransform are followed.
void ForceRebuildLayoutImmediate(RectTransform& rect) {
    SceneObject& object = *rect.GetSceneObject();
    rect.SyncSubtree();
    for (const auto& owned : object.Components()) {
        if (!owned->IsLive()) continue;
        if (auto* group = dynamic_cast<HorizontalLayoutGroup*>(owned.get())) group->Rebuild();
    }
    for (Transform* child : rect.Children()) {
        if (auto* childRect = AsRectTransform(*child)) ForceRebuildLayoutImmediate(*childRect);
    }
}

}  // namespace engine
