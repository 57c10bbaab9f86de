// Rect math: anchors, pivot, sizes, world corners, containment, and keeping anchored and local
// positions in step.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Compares within 1e-3 on each axis. World positions are cut down to vec2 by the callers, so z is
// not checked.
void ExpectVec2(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The size is the anchor span times the parent size plus sizeDelta; the min corner is the anchor
// point plus the anchored offset minus pivot times size. For the top-right case the anchor point
// is (500, 300), the pivot lands on (490, 280), and subtracting (100, 50) gives (390, 230).
// Stretched with a delta of -20, the size is 400 - 20 by 200 - 20.
TEST(RectTransformMath, PlacesChildRectFromAnchorsPivotAndOffsets) {
    struct Case {
        const char* name;
        // Anchors and pivot are fractions, of the parent's rect and of the child's own rect;
        // anchored and sizeDelta are in canvas units.
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        glm::vec2 expectedBottomLeft;  // world (screen) position of the rect's min corner
        glm::vec2 expectedSize;
    };
    // Parent: 400 x 200 with its bottom-left corner at screen (100, 100).
    const Case cases[] = {
        {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175}, {100, 50}},
        {"bottom-left anchor, pivot 0", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 120}, {100, 50}},
        {"top-right anchor, pivot 1", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {390, 230}, {100, 50}},
        {"stretched, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 110}, {380, 180}},
        {"stretched horizontally", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {0, 40}, {100, 210}, {400, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        RectTransform* parent = ui.Rect("Parent", {100, 100}, {400, 200});
        // The 100 x 100 size is a placeholder; the four setters below replace everything that
        // Centered chose.
        RectTransform* child = ui.build.Rect(parent, "Child", Centered({100, 100}));
        child->Anchors(c.anchorMin, c.anchorMax);
        child->Pivot(c.pivot);
        child->SizeDelta(c.sizeDelta);
        child->AnchoredPosition(c.anchored);
        ExpectVec2(child->Size(), c.expectedSize);
        const auto corners = child->WorldCorners();
        ExpectVec2(glm::vec2(corners[0]), c.expectedBottomLeft);                  // bottom-left
        ExpectVec2(glm::vec2(corners[1]), c.expectedBottomLeft + glm::vec2(0, c.expectedSize.y));  // top-left
        ExpectVec2(glm::vec2(corners[2]), c.expectedBottomLeft + c.expectedSize);                 // top-right
        ExpectVec2(glm::vec2(corners[3]), c.expectedBottomLeft + glm::vec2(c.expectedSize.x, 0));  // bottom-right
    }
}

TEST(RectTransformMath, SettingTheSizeKeepsThePivotPoint) {
    UiTestScene ui;
    RectTransform* rect = ui.build.Rect(&ui.canvas->Root(), "R", Centered({100, 100}));
    rect->Pivot({0.25f, 1.0f});
    rect->AnchoredPosition({10, 20});
    // Read after the pivot and the position are set, so the resize is the only change between the
    // two readings.
    const glm::vec3 pivotBefore = rect->Position();
    rect->Size({300, 40});
    ExpectVec2(rect->Size(), {300, 40});
    ExpectVec2(glm::vec2(rect->Position()), glm::vec2(pivotBefore));
    const Rect local = rect->LocalRect();
    // LocalRect is measured from the pivot, so its min corner is (-0.25 * 300, -1 * 40).
    ExpectVec2(local.Min(), {-75, -40});
}

TEST(RectTransformMath, ChildrenFollowTheirParentsRect) {
    UiTestScene ui;
    RectTransform* parent = ui.Rect("Parent", {0, 0}, {400, 200});
    RectTransform* corner = ui.build.Rect(parent, "Corner", Centered({20, 20}));
    corner->Anchors({1, 1}, {1, 1});
    corner->AnchoredPosition({-5, -5});
    RectTransform* fill = ui.build.Rect(parent, "Fill", Stretched(10.0f));

    // The parent grows from its bottom-left pivot, so its top-right corner moves to (600, 300).
    // Corner keeps its offset of -5 from there, and Fill keeps its inset of 10: 600 - 20 by 300 -
    // 20. No step runs in between, so the children's rects must be right as soon as the setter
    // returns.
    parent->Size({600, 300});
    ExpectVec2(glm::vec2(corner->Position()), {595, 295});
    ExpectVec2(corner->AnchoredPosition(), {-5, -5});
    ExpectVec2(fill->Size(), {580, 280});
    ExpectVec2(fill->ScreenRect().Min(), {10, 10});
}

TEST(RectTransformMath, PlainTransformMovesBecomeAnchoredPositions) {
    UiTestScene ui;
    RectTransform* parent = ui.Rect("Parent", {100, 100}, {400, 200});
    RectTransform* child = ui.build.Rect(parent, "Child", Centered({50, 50}));
    // World position in screen pixels, as a drag sets it.
    child->Position({500, 700, 0});
    // The child's anchor is the parent's centre, (100 + 200, 100 + 100) = (300, 200), and the
    // anchored position is the distance from it.
    ExpectVec2(child->AnchoredPosition(), {500 - 300, 700 - 200});
    // Local zero puts the pivot on the parent's pivot (its bottom-left corner here).
    child->LocalPosition({0, 0, 0});
    ExpectVec2(child->AnchoredPosition(), {-200, -100});
    ExpectVec2(glm::vec2(child->Position()), {100, 100});
    // The anchored position survives a later resize of the parent.
    child->AnchoredPosition({10, 0});
    // The parent's centre moves from (300, 200) to (200, 200), and the child follows with its
    // offset of 10.
    parent->Size({200, 200});
    ExpectVec2(glm::vec2(child->Position()), {210, 200});
}

// A's centre is (100, 100) and B's is (700, 700). WorldPose keeps the screen place and recomputes
// the offset, 105 - 700 = -595. LocalPose keeps the anchored offset, not the distance from the
// parent's pivot: in B that distance is 200 + 5 = 205, and carried over unchanged it would put the
// child at 205 in A instead of 105.
TEST(RectTransformMath, ReparentingKeepsWorldOrAnchoredPosition) {
    UiTestScene ui;
    RectTransform* a = ui.Rect("A", {0, 0}, {200, 200});
    RectTransform* b = ui.Rect("B", {500, 500}, {400, 400});
    RectTransform* child = ui.build.Rect(a, "Child", Centered({20, 20}));
    child->AnchoredPosition({5, 5});
    child->SetParent(b, Transform::Keep::WorldPose);
    ExpectVec2(glm::vec2(child->Position()), {105, 105});
    ExpectVec2(child->AnchoredPosition(), {105 - 700, 105 - 700});
    child->AnchoredPosition({5, 5});
    child->SetParent(a, Transform::Keep::LocalPose);
    ExpectVec2(child->AnchoredPosition(), {5, 5});
    ExpectVec2(glm::vec2(child->Position()), {105, 105});
}

TEST(RectTransformMath, CloneUnderAnotherParentKeepsAnchoredPlacement) {
    UiTestScene ui;
    RectTransform* small = ui.Rect("Small", {0, 0}, {100, 100});
    RectTransform* big = ui.Rect("Big", {200, 200}, {600, 400});
    RectTransform* source = ui.build.Rect(small, "Badge", Centered({20, 20}));
    source->Anchors({1, 1}, {1, 1});
    source->AnchoredPosition({-10, -10});
    SceneObject* copy = Instantiate(*source->GetSceneObject(), big);
    auto* rect = copy->GetComponent<RectTransform>();
    // Stops the test here if the clone has no RectTransform, since the lines below dereference it.
    ASSERT_NE(rect, nullptr);
    ExpectVec2(rect->AnchoredPosition(), {-10, -10});
    // Big's top-right corner is (800, 600), and the copied offset of -10 applies from there. The
    // source itself sits at (90, 90) in Small.
    ExpectVec2(glm::vec2(rect->Position()), {790, 590});
}

// Left and bottom edges belong to the rect, right and top edges do not, so of two rects sharing an
// edge only one contains a point on it.
TEST(RectTransformMath, ContainsScreenPointIsHalfOpen) {
    struct Case {
        glm::vec2 point;
        bool inside;
    };
    // Rect x 100..300, y 50..80.
    const Case cases[] = {
        {{100, 50}, true},     {{299.99f, 79.99f}, true}, {{200, 65}, true},   {{300, 60}, false},
        {{150, 80}, false},    {{99.99f, 60}, false},     {{150, 49.99f}, false}, {{-1e6f, 60}, false},
    };
    UiTestScene ui;
    RectTransform* rect = ui.Rect("R", {100, 50}, {200, 30});
    for (const Case& c : cases) {
        EXPECT_EQ(rect->ContainsScreenPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(RectTransformMath, ContainsScreenPointFollowsRotationAndScale) {
    UiTestScene ui;
    RectTransform* rect = ui.build.Rect(&ui.canvas->Root(), "R", Centered({200, 20}));
    rect->AnchoredPosition({0, 0});  // pivot at the screen centre (540, 960)
    // A quarter turn about the pivot makes the 200 x 20 rect cover x 530..550 and y 860..1060. The
    // point (630, 960) would be inside the unturned rect, which reaches x = 640.
    rect->LocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(rect->ContainsScreenPoint({540, 1050}));
    EXPECT_FALSE(rect->ContainsScreenPoint({630, 960}));
    // glm's constructor takes w first, so this is the identity and undoes the turn before the
    // scale is tested.
    rect->LocalRotation(glm::quat(1, 0, 0, 0));
    // Doubled, the rect covers x 340..740 and y 940..980: 735 lies past the unscaled edge at 640,
    // and 981 is one pixel above the new top.
    rect->LocalScale({2, 2, 1});
    EXPECT_TRUE(rect->ContainsScreenPoint({735, 960}));
    EXPECT_FALSE(rect->ContainsScreenPoint({540, 981}));
    // Seen edge-on, a rect contains nothing.
    rect->LocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Turned a quarter about the y axis, the rect has no width on screen, so even the point at its
    // pivot is outside.
    EXPECT_FALSE(rect->ContainsScreenPoint({540, 960}));
}

// ---- Canvas scaling -----------------------------------------------------------------------------

TEST(CanvasScale, ScaleFactorForScreenSizes) {
    struct Case {
        const char* name;
        Canvas::ScaleMode mode;
        // 0 follows the width and 1 the height. In between, the two ratios mix as powers: 2160 /
        // 1080 = 2 and 1920 / 1920 = 1 give 2^0.5 * 1^0.5 = 1.414214 at 0.5.
        float match;
        int width, height;
        float expected;
    };
    // Expand takes the smaller ratio so that the whole reference area fits: 720 x 1600 gives
    // min(0.667, 0.833).
    const Case cases[] = {
        {"reference size", Canvas::ScaleMode::Expand, 0, 1080, 1920, 1.0f},
        {"half size", Canvas::ScaleMode::Expand, 0, 540, 960, 0.5f},
        {"landscape desktop fits the height", Canvas::ScaleMode::Expand, 0, 1920, 1080, 0.5625f},
        {"narrow phone fits the width", Canvas::ScaleMode::Expand, 0, 720, 1600, 720.0f / 1080.0f},
        {"match width", Canvas::ScaleMode::MatchWidthOrHeight, 0, 1920, 1080, 1920.0f / 1080.0f},
        {"match height", Canvas::ScaleMode::MatchWidthOrHeight, 1, 1920, 1080, 0.5625f},
        {"match halfway is the geometric mean", Canvas::ScaleMode::MatchWidthOrHeight, 0.5f, 2160, 1920, 1.414214f},
        {"constant pixel size", Canvas::ScaleMode::ConstantPixelSize, 0, 540, 960, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas::Setup setup;
        setup._scaleMode = c.mode;
        setup._match = c.match;
        // The factor is computed from the setup and the two sizes alone, so this test needs
        // neither a scene nor a real screen.
        EXPECT_NEAR(Canvas::ScaleFactorFor(setup, c.width, c.height), c.expected, 1e-4f);
    }
}

TEST(CanvasScale, ReferenceLayoutHoldsOnAHalfSizeScreen) {
    UiTestScene ui({.screenWidth = 540, .screenHeight = 960});
    RectTransform* root = &ui.canvas->Root();
    // Root sizes are in canvas units and stay at the reference, while ScreenRect is in pixels,
    // here half as many.
    ExpectVec2(root->Size(), {1080, 1920});
    ExpectVec2(root->ScreenRect().Max(), {540, 960});
    // A 200 x 100 button 300 units above the centre: half size on screen, same relative place.
    RectTransform* button = ui.build.Rect(root, "Button", Centered({200, 100}));
    button->AnchoredPosition({0, 300});
    const Rect onScreen = button->ScreenRect();
    // The button's centre is (540, 960 + 300) in units, (270, 630) in pixels; half of its 100 x 50
    // pixels to the left and below gives (220, 605).
    ExpectVec2(onScreen.Min(), {220, 605});
    ExpectVec2(onScreen.Size(), {100, 50});
    EXPECT_TRUE(button->ContainsScreenPoint({270, 630}));
}

TEST(CanvasScale, FollowsAScreenResizeAtTheNextLayout) {
    UiTestScene ui;
    RectTransform* root = &ui.canvas->Root();
    // Once the anchors span the parent's width, the width of 0 means no difference from the
    // parent, so the bar is as wide as the canvas.
    RectTransform* topBar = ui.build.Rect(root, "TopBar", Centered({0, 100}));
    topBar->Anchors({0, 1}, {1, 1});
    topBar->Pivot({0.5f, 1.0f});
    topBar->AnchoredPosition({0, 0});
    Screen::SetSize(1920, 1080);
    // The canvas picks up the new screen size in this step; before it the scale is still that of
    // the old screen.
    ui.world.Step();
    EXPECT_NEAR(ui.canvas->ScaleFactor(), 0.5625f, 1e-5f);
    const Rect bar = topBar->ScreenRect();
    EXPECT_NEAR(bar.XMin(), 0.0f, 1e-3f);
    EXPECT_NEAR(bar.XMax(), 1920.0f, 1e-2f);
    EXPECT_NEAR(bar.YMax(), 1080.0f, 1e-2f);
    // 100 units times the new scale of 0.5625.
    EXPECT_NEAR(bar.height, 56.25f, 1e-3f);
}

}  // namespace
}  // namespace engine
