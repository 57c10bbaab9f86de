/*
 * Sizes screen-space canvases and walks their hierarchies to paint them or find what lies under a
 * point. A per-world system holds the layout hook, which refits root rects and rebuilds layout
 * groups, and the sorted canvas list. Painting and hit testing share one recursive walk that
 * carries matrix, clip, alpha and raycast blocking down the tree and hands graphics to a visitor,
 * so the order in which things are painted is also the order that decides the top hit. The walk
 * syncs rects but does not rebuild groups, so groups appear as the last layout pass left them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"

namespace engine {
namespace {

// The canvases of one world: its layout hook, and the live canvases in drawing order (kept between
// frames so that a steady frame allocates nothing).
struct CanvasSystem {
    // The hook's lambda captures `this`, so the system has to keep its address for as long as the
    // hook can fire.
    explicit CanvasSystem(World& world)
        : world(world), layout(world.AddHook(World::Phase::Layout, [this] { RunLayouts(); })) {}

    void RunLayouts() {
        const auto& live = LiveList<Canvas>::All(world);
        // An index with size() read on each pass stays in bounds if a layout makes the list grow
        // or shrink.
        for (std::size_t i = 0; i < live.size(); ++i) live[i]->RunLayout();
    }
    // Live canvases in ascending sort order; equal orders keep the order they became live.
    const std::vector<Canvas*>& Sorted() {
        const auto& live = LiveList<Canvas>::All(world);
        // Sorting a copy leaves the live list in joining order, which is what breaks ties; assign
        // reuses the capacity from earlier frames.
        sorted.assign(live.begin(), live.end());
        // Stable insertion sort: no allocation, and the list is short.
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            // The strict > is what keeps equal orders stable: with orders 0, 5, 0 the last canvas
            // moves past the 5 and stops behind the first 0.
            for (std::size_t j = i; j > 0 && sorted[j - 1]->SortOrder() > sorted[j]->SortOrder(); --j) {
                std::swap(sorted[j - 1], sorted[j]);
            }
        }
        return sorted;
    }

    World& world;
    HookHandle layout;
    std::vector<Canvas*> sorted;
};

// The search starts at the parent, so a canvas does not count itself.
bool HasCanvasAbove(const Transform& transform) {
    for (Transform* t = transform.Parent(); t; t = t->Parent()) {
        if (t->GetSceneObject()->GetComponent<Canvas>()) return true;
    }
    return false;
}

// Read right to left: scale, then rotate, then translate, all relative to the parent.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Boxes are (xMin, yMin, xMax, yMax). Disjoint boxes give a minimum above the maximum, for example
// x 0..10 with 20..30 gives 20..10, which no point can satisfy in the hit test.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The result is axis-aligned, so a rotated rect gets its bounding box: a 100 x 100 square turned
// by 45 degrees gives about 141 x 141.
glm::vec4 ScreenBounds(const glm::mat4& m, const Rect& local) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::vec2 corners[4] = {{local.XMin(), local.YMin()}, {local.XMin(), local.YMax()},
                                  {local.XMax(), local.YMax()}, {local.XMax(), local.YMin()}};
    for (const auto& c : corners) {
        const glm::vec2 p(m * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

// What a node inherits from its ancestors. Each Walk call builds its own copy, so a change made
// for one subtree does not leak to its siblings.
struct WalkState {
    glm::mat4 matrix;
    glm::vec4 clip;
    float alpha;
    bool blocksRaycasts;
};

// Visits the live graphics below `transform` in drawing order (parents before children, earlier
// siblings before later ones). `visit(graphic, state, isMaskGraphic)`.
template <typename Visit>
void Walk(Transform& transform, const WalkState& parent, Visit& visit) {
    SceneObject& object = *transform.GetSceneObject();
    // Returning here skips the whole subtree, not just this object.
    if (!object.ActiveInHierarchy()) return;
    RectTransform* rect = AsRectTransform(transform);
    // Has to come before LocalMatrix, which reads the local transform that belongs to this rect.
    if (rect) rect->Sync();
    WalkState state{parent.matrix * LocalMatrix(transform), parent.clip, parent.alpha, parent.blocksRaycasts};
    const Mask* mask = nullptr;
    // Modifiers are gathered in a pass of their own, so a group listed after a graphic on the same
    // object still affects it. Factors multiply: a group at 0.5 under a parent at 0.5 gives 0.25.
    for (const auto& owned : object.Components()) {
        Component* component = owned.get();
        if (!component->IsLive()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        } else if (auto* tween = dynamic_cast<UiTween*>(component)) {
            state.alpha *= tween->CurrentAlpha();
        } else if (auto* found = dynamic_cast<Mask*>(component)) {
            mask = found;
        }
    }
    // A graphic needs a rect to be placed; on an object with a plain transform it has none.
    for (const auto& owned : object.Components()) {
        if (!rect || !owned->IsLive()) continue;
        if (auto* graphic = dynamic_cast<Graphic*>(owned.get())) visit(*graphic, state, mask != nullptr);
    }
    // The clip narrows after this object's own graphics were visited, so a mask cuts its
    // descendants and not the graphic beside it.
    if (mask && rect) state.clip = Intersect(state.clip, ScreenBounds(state.matrix, rect->LocalRect()));
    for (Transform* child : transform.Children()) Walk(*child, state, visit);
}

// Paints every graphic it visits into a draw list.
struct Painter {
    UiDrawList& list;
    float scale = 1.0f;
    void BeginCanvas(const Canvas& canvas) { scale = canvas.ScaleFactor(); }
    void operator()(Graphic& graphic, const WalkState& state, bool isMaskGraphic) {
        if (isMaskGraphic) {
            const Mask* mask = graphic.GetComponent<Mask>();
            // Hiding the mask graphic does not turn off the mask: Walk narrows the clip whatever
            // the visitor does.
            if (mask && !mask->ShowMaskGraphic()) return;
        }
        // This test belongs to painting alone; the hit test does not look at alpha, so a fully
        // faded graphic can still be hit unless a group stops blocking raycasts.
        if (state.alpha <= 0.0f) return;
        UiPaintContext context{list, state.matrix, state.clip, state.alpha, scale};
        graphic.Paint(context);
    }
};

// The visitor is taken by reference because it collects state across canvases, such as the current
// scale or the top hit.
template <typename Visit>
void WalkCanvases(World& world, Visit& visit) {
    for (Canvas* canvas : world.System<CanvasSystem>().Sorted()) {
        Transform& root = canvas->GetTransform();
        // A canvas nested below another is reached by the outer canvas's walk; starting a second
        // walk from it would visit its graphics twice.
        if (!canvas->IsLive() || HasCanvasAbove(root)) continue;
        visit.BeginCanvas(*canvas);
        // A canvas is meant to sit at the root; if it does not, its parents still place it.
        const glm::mat4 above = root.Parent() ? root.Parent()->LocalToWorldMatrix() : glm::mat4(1.0f);
        const WalkState state{above, kUiNoClip, 1.0f, true};
        Walk(root, state, visit);
    }
}

// Works from the top down, so a parent group has arranged its children before the groups on those
// children run.
void RebuildGroups(Transform& transform) {
    SceneObject& object = *transform.GetSceneObject();
    if (!object.ActiveInHierarchy()) return;
    for (const auto& owned : object.Components()) {
        if (!owned->IsLive()) continue;
        if (auto* group = dynamic_cast<HorizontalLayoutGroup*>(owned.get())) group->Rebuild();
    }
    for (Transform* child : transform.Children()) RebuildGroups(*child);
}

}  // namespace

void Canvas::AfterConfigure() {
    // A canvas that is not live yet gets its fit from OnEnable.
    if (IsLive()) FitToScreen();
}

// For a 1080 x 1920 reference on a 1080 x 2400 screen the ratios are 1 and 1.25: Expand gives 1,
// match 1 gives 1.25 and match 0.5 gives about 1.118. The lower limits on the reference and on the
// ratios avoid a division by zero and keep the result positive, which FitToScreen needs because it
// divides by it.
float Canvas::ScaleFactorFor(const Setup& setup, int screenWidth, int screenHeight) {
    const float wRatio = static_cast<float>(screenWidth) / std::max(1.0f, setup._referenceResolution.x);
    const float hRatio = static_cast<float>(screenHeight) / std::max(1.0f, setup._referenceResolution.y);
    switch (setup._scaleMode) {
        case ScaleMode::Expand:
            return std::max(1e-4f, std::min(wRatio, hRatio));
        case ScaleMode::MatchWidthOrHeight: {
            const float match = std::clamp(setup._match, 0.0f, 1.0f);
            // In log space opposite ratios cancel out: 2 and 0.5 at match 0.5 give exactly 1,
            // where a plain average would give 1.25.
            const float logScale = std::log2(std::max(wRatio, 1e-4f)) * (1.0f - match) +
                                   std::log2(std::max(hRatio, 1e-4f)) * match;
            return std::exp2(logScale);
        }
        case ScaleMode::ConstantPixelSize:
            return 1.0f;
    }
    return 1.0f;
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(Settings(), Screen::Width(), Screen::Height()); }

RectTransform& Canvas::Root() const {
    auto* rect = AsRectTransform(GetTransform());
    if (!rect) {
        throw MissingReference("The canvas object '" + GetSceneObject()->Name() + "' has no RectTransform.");
    }
    return *rect;
}

// Pins the root to the bottom left corner. Each setter is called just when its value differs, so a
// steady frame writes nothing to the rect.
void Canvas::FitToScreen() {
    RectTransform& root = Root();
    const float scale = ScaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (root.AnchorMin() != glm::vec2(0.0f) || root.AnchorMax() != glm::vec2(0.0f)) root.Anchors({0, 0}, {0, 0});
    if (root.Pivot() != glm::vec2(0.0f)) root.Pivot({0.0f, 0.0f});
    if (root.LocalScale() != glm::vec3(scale, scale, 1.0f)) root.LocalScale({scale, scale, 1.0f});
    if (root.LocalRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) root.LocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (root.AnchoredPosition() != glm::vec2(0.0f)) root.AnchoredPosition({0.0f, 0.0f});
    // The size is in canvas units, so size times scale covers the screen: 540 x 1200 pixels at
    // scale 0.5 needs 1080 x 2400 units.
    const glm::vec2 size = screen / scale;
    if (root.SizeDelta() != size) root.SizeDelta(size);
}

void Canvas::RunLayout() {
    if (!IsLive()) return;
    FitToScreen();
    // Follows the fit because rects below depend on the root's size, and precedes the groups so
    // that they start from current rects.
    Root().SyncSubtree();
    RebuildGroups(Root());
}

void Canvas::OnEnable() {
    // The world's canvas system runs the layout of every live canvas in the layout phase.
    if (World* world = World::Of(GetSceneObject()->GetScene())) world->System<CanvasSystem>();
    _live.Join(this);
    // Fitting here as well gives the root its size before the next layout phase.
    FitToScreen();
}

void Canvas::OnDisable() { _live.Leave(this); }

void Canvas::BuildDrawList(World& world, UiDrawList& list) {
    Painter painter{list};
    WalkCanvases(world, painter);
}

void Canvas::BuildSubtreeDrawList(RectTransform& root, int width, int height, UiDrawList& list) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument("Canvas::BuildSubtreeDrawList: invalid size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " for '" + root.GetSceneObject()->Name() + "'");
    }
    root.Sync();
    // The bounds start inverted so that the first corner replaces both.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& corner : root.WorldCorners()) {
        lo = glm::min(lo, glm::vec2(corner));
        hi = glm::max(hi, glm::vec2(corner));
    }
    const glm::vec2 size = hi - lo;
    // Both sizes are divisors below, so a flat rect cannot be mapped.
    if (size.x <= 0.0f || size.y <= 0.0f) {
        throw std::invalid_argument("Canvas::BuildSubtreeDrawList: the rect of '" + root.GetSceneObject()->Name() +
                                    "' has no area");
    }
    // Screen pixels of the rect's bounds become texture pixels.
    const glm::vec2 toTexture(static_cast<float>(width) / size.x, static_cast<float>(height) / size.y);
    // Moves the lower corner to the origin, then stretches: bounds of x 100..300 on a 400 pixel
    // image have factor 2, so x 200 lands on 200.
    const glm::mat4 place = glm::scale(glm::mat4(1.0f), glm::vec3(toTexture, 1.0f)) *
                            glm::translate(glm::mat4(1.0f), glm::vec3(-lo, 0.0f));
    const glm::mat4 above = root.Parent() ? root.Parent()->LocalToWorldMatrix() : glm::mat4(1.0f);
    float canvasScale = 1.0f;
    // The nearest canvas above root supplies the scale, and the search stops there.
    for (Transform* t = root.Parent(); t; t = t->Parent()) {
        if (const Canvas* canvas = t->GetSceneObject()->GetComponent<Canvas>()) {
            canvasScale = canvas->ScaleFactor();
            break;
        }
    }
    // One number has to serve both axes, so the larger stretch is taken: canvas scale 0.5 with
    // factors 2 and 3 gives 1.5.
    Painter painter{list, canvasScale * std::max(toTexture.x, toTexture.y)};
    const WalkState state{place * above, kUiNoClip, 1.0f, true};
    Walk(root, state, painter);
}

Graphic* Canvas::RaycastTopmost(World& world, glm::vec2 screenPoint) {
    struct Hitter {
        glm::vec2 point;
        Graphic* top = nullptr;
        void BeginCanvas(const Canvas&) {}
        // Later visits overwrite `top`, so the graphic drawn last wins.
        void operator()(Graphic& graphic, const WalkState& state, bool) {
            if (!graphic.RaycastTarget() || !state.blocksRaycasts) return;
            const glm::vec4& c = state.clip;
            // Lower edges are inside and upper edges outside, so two clips that share an edge do
            // not both accept a point on it.
            if (point.x < c.x || point.y < c.y || point.x >= c.z || point.y >= c.w) return;
            if (graphic.GetRectTransform().ContainsScreenPoint(point)) top = &graphic;
        }
    } hitter{screenPoint};
    WalkCanvases(world, hitter);
    return hitter.top;
}

}  // namespace engine
