// Horizontal layout group: positions and sizes of children, when layout runs, and what it owns.

#include <vector>

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// The raw pointers refer to objects in ui's scene, so they are good only as long as the Row
// itself. The constructor adds the group without configuring it or running a layout; a test has to
// rebuild or step before At() gives laid-out positions.
struct Row {
    UiTestScene ui;
    RectTransform* group;
    HorizontalLayoutGroup* layout;
    std::vector<RectTransform*> children;

    // A 1000 x 200 group with its bottom-left corner at (0, 0) and children of the given widths
    // (height 50 each).
    explicit Row(std::vector<float> widths) {
        group = ui.Rect("Group", {0, 0}, {1000, 200});
        layout = group->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
        // Children start centred on the group and overlap, so a left-to-right row can only come
        // from the layout.
        for (float w : widths) children.push_back(ui.build.Rect(group, "Child", Centered({w, 50})));
    }
    // Screen rect of child i.
    Rect At(int i) { return children[static_cast<std::size_t>(i)]->ScreenRect(); }
};

void ExpectRect(const Rect& actual, float x, float y, float w, float h) {
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
    EXPECT_NEAR(actual.width, w, 1e-3f);
    EXPECT_NEAR(actual.height, h, 1e-3f);
}

// Padding reads left, right, top, bottom, and y grows upward. Three children of 100 with two gaps
// of 10 take 320, so centring starts at (1000 - 320) / 2 = 340. A top padding of 10 gives a bottom
// edge of 200 - 10 - 50 = 140. A left padding of 100 leaves 900 to centre in, so x is 390.
TEST(HorizontalLayout, PlacesChildrenByPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        HorizontalLayoutGroup::Setup setup;
        float firstX;  // left edge of the first child; the others follow at width 100 + spacing
        float y;       // bottom edge of every child
    };
    const Case cases[] = {
        {"upper left with padding", {._padding = {20, 0, 10, 0}, ._spacing = 10, ._childAlignment = Alignment::UpperLeft}, 20, 140},
        {"middle centre", {._spacing = 10, ._childAlignment = Alignment::MiddleCenter}, (1000 - 320) / 2.0f, 75},
        {"lower right with padding", {._padding = {0, 30, 0, 5}, ._spacing = 10, ._childAlignment = Alignment::LowerRight},
         1000 - 30 - 320, 5},
        {"centre within the padding", {._padding = {100, 0, 0, 0}, ._spacing = 10, ._childAlignment = Alignment::MiddleCenter},
         100 + (900 - 320) / 2.0f, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row({100, 100, 100});
        row.layout->Configure(c.setup);
        row.layout->Rebuild();
        // The step of 110 is the child width plus the spacing of 10 that these cases share; a case
        // with another spacing would need its own step.
        for (int i = 0; i < 3; ++i) ExpectRect(row.At(i), c.firstX + 110.0f * i, c.y, 100, 50);
    }
}

TEST(HorizontalLayout, InactiveAndIgnoredChildrenDoNotCount) {
    Row row({100, 100, 100, 100});
    row.layout->Configure({._spacing = 10});
    row.children[1]->GetSceneObject()->SetActive(false);
    Add<LayoutElement>(row.children[2], {._ignoreLayout = true});
    // Puts the ignored child half outside the group, its centre at x = 1000, where the layout
    // would not place it. Its rect is read before the rebuild so that any move shows.
    row.children[2]->AnchoredPosition({500, 0});
    const Rect ignoredBefore = row.At(2);
    row.layout->Rebuild();
    ExpectRect(row.At(0), 0, 150, 100, 50);
    // Child 3 takes the second slot, 100 + 10, with no gap left for the two skipped children.
    ExpectRect(row.At(3), 110, 150, 100, 50);
    ExpectRect(row.At(2), ignoredBefore.x, ignoredBefore.y, 100, 50);
}

// The table's children have no LayoutElement, so their own widths count as preferred. With expand,
// 1000 - 400 - 2 * 10 = 580 is left over and split equally, about 193.3 each, not in proportion to
// width. The controlled height is 200 - 20 - 20 = 160.
TEST(HorizontalLayout, ControlledSizesShareTheWidth) {
    struct Case {
        const char* name;
        HorizontalLayoutGroup::Setup setup;
        std::vector<float> expectedWidths;
        float expectedHeight;
    };
    const Case cases[] = {
        {"expand shares the extra width", {._spacing = 10, ._controlChildWidth = true, ._forceExpandWidth = true},
         {100 + 580 / 3.0f, 200 + 580 / 3.0f, 100 + 580 / 3.0f}, 50},
        {"control height fills the padded height", {._padding = {0, 0, 20, 20}, ._controlChildHeight = true, ._forceExpandHeight = true},
         {100, 200, 100}, 160},
        {"control without expand keeps preferred widths", {._padding = {0, 0, 0, 0}, ._spacing = 0, ._controlChildWidth = true},
         {100, 200, 100}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row({100, 200, 100});
        row.layout->Configure(c.setup);
        row.layout->Rebuild();
        float x = c.setup._padding.left;
        for (int i = 0; i < 3; ++i) {
            const Rect r = row.At(i);
            EXPECT_NEAR(r.x, x, 1e-3f);
            EXPECT_NEAR(r.width, c.expectedWidths[static_cast<std::size_t>(i)], 1e-3f);
            EXPECT_NEAR(r.height, c.expectedHeight, 1e-3f);
            // Advancing by the measured width makes the x check test only the gaps, so one wrong
            // width does not also fail the positions after it.
            x += r.width + c.setup._spacing;
        }
    }
    // With minimum sizes set, a row too wide for the group lerps from preferred to minimum.
    Row row({400, 400, 400});
    row.layout->Configure({._controlChildWidth = true});
    for (RectTransform* child : row.children) {
        Add<LayoutElement>(child, {._minWidth = 200, ._preferredWidth = 400});
    }
    row.layout->Rebuild();  // needs 1200 of 1000: (1000 - 600) / (1200 - 600) of the way to preferred
    // That is 333.3 for each child, and three of them fill the 1000 units.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(row.At(i).width, 200 + 200 * (400.0f / 600.0f), 1e-3f);
}

TEST(HorizontalLayout, RunsInTheLayoutPhaseAndOverwritesPositionsSetByCode) {
    Row row({100, 100});
    row.layout->Configure({._spacing = 10});
    row.ui.world.Step();
    ExpectRect(row.At(1), 110, 150, 100, 50);
    // A child added during an update is stale until the layout phase (or a forced rebuild).
    RectTransform* added = row.ui.build.Rect(row.group, "Added", Centered({100, 50}));
    // The new child still sits centred at x = 500 - 50 = 450; its slot in the row is 2 * 110 =
    // 220.
    EXPECT_NE(added->ScreenRect().x, 220.0f);
    ForceRebuildLayoutImmediate(*row.group);
    EXPECT_NEAR(added->ScreenRect().x, 220.0f, 1e-3f);
    // Code that moves a child loses to the group at the next layout.
    row.children[0]->AnchoredPosition({700, -20});
    row.ui.world.Step();
    ExpectRect(row.At(0), 0, 150, 100, 50);
}

// Outer moves Inner to its top-left corner, and Inner then puts B at 50 + 5 = 55 with its top at
// 200. Inner started centred, from x = 300, so these numbers need both groups to have run,
// although only Outer is passed in and the world is never stepped.
TEST(HorizontalLayout, ImmediateRebuildCoversNestedGroupsInTheSubtree) {
    UiTestScene ui;
    RectTransform* outer = ui.Rect("Outer", {0, 0}, {1000, 200});
    Add<HorizontalLayoutGroup>(outer, {._spacing = 0});
    RectTransform* inner = ui.build.Rect(outer, "Inner", Centered({400, 100}));
    ui.build.Rect(outer, "Spacer", Centered({300, 100}));
    Add<HorizontalLayoutGroup>(inner, {._spacing = 5});
    RectTransform* a = ui.build.Rect(inner, "A", Centered({50, 50}));
    RectTransform* b = ui.build.Rect(inner, "B", Centered({50, 50}));
    ForceRebuildLayoutImmediate(*outer);
    EXPECT_NEAR(a->ScreenRect().x, 0.0f, 1e-3f);
    EXPECT_NEAR(b->ScreenRect().x, 55.0f, 1e-3f);
    EXPECT_NEAR(b->ScreenRect().YMax(), 200.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
