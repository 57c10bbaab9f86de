// Scripted gestures aimed at UI elements, through the real event system.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerGestures.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// The button reacts through the image set as its target graphic. The handler keeps the raw counter
// pointer, so the counter has to be alive whenever a click can arrive.
Button* AddButton(UiTestScene& ui, const std::string& name, glm::vec2 position, int* clicks) {
    Image* image = ui.ImageAt(name, position, {200, 100});
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    button->Configure({._targetGraphic = image});
    button->OnClick.Add([clicks] { ++*clicks; });
    return button;
}

// The cast is unchecked: pass only components whose object has a RectTransform, as the UI elements
// built here do.
RectTransform& RectOf(Component* component) {
    return static_cast<RectTransform&>(component->GetSceneObject()->GetTransform());
}

TEST(PointerGestures, TapOnAButtonClicksItAndOnlyIt) {
    UiTestScene ui;
    int clicksA = 0, clicksB = 0;
    Button* a = AddButton(ui, "A", {100, 100}, &clicksA);
    AddButton(ui, "B", {400, 100}, &clicksB);
    // A centred anchor with a pivot elsewhere: the tap must aim at the rect, not at its pivot.
    RectTransform& rectA = RectOf(a);
    rectA.Pivot({1.0f, 1.0f});
    rectA.AnchoredPosition({300, 200});
    ui.world.Step();
    // With the pivot in the top-right corner at (300, 200), the 200 x 100 rect spans 100..300 by
    // 100..200. A tap on the pivot would hit the corner instead of this centre.
    EXPECT_EQ(ScreenCenter(rectA), glm::vec2(200, 150));
    // This only queues the gesture; the steps below play it, the press in the first and the
    // release in the second.
    TapOn(ui.world.Pointer(), rectA);
    ui.world.Step();
    EXPECT_EQ(clicksA, 0) << "the click comes with the release, one frame later";
    ui.world.Step();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_TRUE(ui.world.Pointer().Done());
}

TEST(PointerGestures, HoldOnKeepsTheButtonPressedForItsFrames) {
    UiTestScene ui;
    int clicks = 0;
    Button* button = AddButton(ui, "Hold", {100, 100}, &clicks);
    ui.world.Step();
    HoldOn(ui.world.Pointer(), RectOf(button), 20);
    int pressedFrames = 0;
    // 25 steps leave room after the 20 held frames for the release that makes the click, and for a
    // few idle frames in which the button must not count as pressed.
    for (int frame = 0; frame < 25; ++frame) {
        ui.world.Step();
        if (button->IsPressed()) ++pressedFrames;
    }
    EXPECT_EQ(pressedFrames, 20);
    EXPECT_EQ(clicks, 1);
}

TEST(PointerGestures, HoldOnSecondsCountsGameFrames) {
    UiTestScene ui;  // 60 Hz fixed step
    int clicks = 0;
    Button* button = AddButton(ui, "Hold", {100, 100}, &clicks);
    ui.world.Step();
    HoldOnSeconds(ui.world.Pointer(), RectOf(button), 0.5);
    int pressedFrames = 0;
    // 0.5 s at 60 Hz is 30 held frames. The cap of 40 ends the loop even if the gesture never
    // finishes.
    for (int frame = 0; frame < 40 && !ui.world.Pointer().Done(); ++frame) {
        ui.world.Step();
        if (button->IsPressed()) ++pressedFrames;
    }
    EXPECT_EQ(pressedFrames, 30);
    EXPECT_EQ(clicks, 1);
}

TEST(PointerGestures, DragBetweenDropsOnTheTarget) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* slot = ui.ImageAt("Slot", {500, 500}, {200, 200});
    auto* slotTrigger = slot->GetSceneObject()->AddComponent<EventTrigger>();
    slotTrigger->Drop.Add([&](const PointerEventData&) { log.push_back("drop:Slot"); });
    Image* item = ui.ImageAt("Item", {100, 100}, {200, 200});
    auto* itemTrigger = item->GetSceneObject()->AddComponent<EventTrigger>();
    int drags = 0;
    itemTrigger->BeginDrag.Add([&](const PointerEventData&) { log.push_back("begin:Item"); });
    // Drags are counted apart from the log, because their number is only bounded from below while
    // the log is compared exactly.
    itemTrigger->Drag.Add([&](const PointerEventData&) { ++drags; });
    itemTrigger->EndDrag.Add([&](const PointerEventData& e) {
        // The cast drops the fraction, so 599.9 would be logged as 599.
        log.push_back("end:Item@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                      std::to_string(static_cast<int>(e.position.y)));
    });
    ui.world.Step();
    DragBetween(ui.world.Pointer(), RectOf(item), RectOf(slot), 8);
    // Ten steps cover the eight moves plus the press and the release.
    ui.world.Step(10);
    EXPECT_TRUE(ui.world.Pointer().Done());
    // The slot hears of the drop before the item hears that its drag ended. The end position is
    // the slot's centre, 500 + 200 / 2 on both axes.
    EXPECT_EQ(log, (std::vector<std::string>{"begin:Item", "drop:Slot", "end:Item@600,600"}));
    EXPECT_GE(drags, 8) << "every move frame delivers a drag";
}

}  // namespace
}  // namespace engine
