// Pointer events through the real event system: scripted pointer input, real hit tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Records every event that reaches its object as "<kind>:<object name>".
class Probe final : public Component,
                    public PointerDownHandler,
                    public PointerUpHandler,
                    public PointerClickHandler,
                    public BeginDragHandler,
                    public DragHandler,
                    public EndDragHandler,
                    public DropHandler {
public:
    // The log is borrowed. The tests declare it after the scene, so it is destroyed first; touch
    // the pointer only from handlers that run during a step, not from a destructor.
    explicit Probe(std::vector<std::string>* log) : _log(log) {}
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    // The three drag events also record the pointer position, because the drag tests check which
    // frame's position each one carries. The other kinds are told apart by name and order alone.
    void OnBeginDrag(const PointerEventData& e) override { Add("begin@" + Point(e.position)); }
    void OnDrag(const PointerEventData& e) override { Add("drag@" + Point(e.position)); }
    void OnEndDrag(const PointerEventData& e) override { Add("end@" + Point(e.position)); }
    void OnDrop(const PointerEventData&) override { Add("drop"); }

private:
    // The casts drop any fraction, so 209.9 would read as 209. The scripted positions are whole
    // numbers, which keeps the expected strings exact.
    static std::string Point(glm::vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    // The object's name goes last, after any position: a drag beginning at (210, 200) on Item
    // becomes "begin@210,200:Item".
    void Add(const std::string& kind) { _log->push_back(kind + ":" + GetSceneObject()->Name()); }
    std::vector<std::string>* _log;
};

// A click handler only (like a button), to check the press-target rule.
class ClickOnly final : public Component, public PointerClickHandler {
public:
    // With no down, up or drag handler on the object, a logged click shows that handling the click
    // alone is enough to be pressed. The log is borrowed, as in Probe.
    explicit ClickOnly(std::vector<std::string>* log) : _log(log) {}
    void OnPointerClick(const PointerEventData&) override { _log->push_back("click:" + GetSceneObject()->Name()); }

private:
    std::vector<std::string>* _log;
};

// Makes an image with a button on the same object, so the image is both the hit area and the
// graphic that gets tinted. The position is the lower-left corner: (100, 100) with size (200, 100)
// spans x 100..300 and y 100..200. The counter must outlive the last click.
Button* AddButton(UiTestScene& ui, const std::string& name, glm::vec2 position, glm::vec2 size, int* clicks) {
    Image* image = ui.ImageAt(name, position, size);
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    button->Configure({._targetGraphic = image});
    // Captures the pointer by value: the parameter itself is gone once this function returns,
    // while the listener runs later, during a step.
    button->OnClick.Add([clicks] { ++*clicks; });
    return button;
}

// ---- Buttons ------------------------------------------------------------------------------------

TEST(ButtonEvents, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    // One press and one release with the expected clicks on both buttons. The interactable flag
    // applies to A only. The two edge cases fix the hit area as half-open: x = 100 hits A, x = 300
    // does not.
    struct Case {
        const char* name;
        glm::vec2 press;
        glm::vec2 release;
        bool interactable;
        int clicksA;
        int clicksB;
    };
    // A spans x 100..300, B spans x 400..600, both y 100..200.
    const Case cases[] = {
        {"press and release on A", {150, 150}, {160, 160}, true, 1, 0},
        {"press on A, release on B", {150, 150}, {450, 150}, true, 0, 0},
        {"press on B, release on A", {450, 150}, {150, 150}, true, 0, 0},
        {"press on A, release outside", {150, 150}, {150, 500}, true, 0, 0},
        {"press outside, release on A", {150, 500}, {150, 150}, true, 0, 0},
        {"A not interactable", {150, 150}, {150, 150}, false, 0, 0},
        {"left edge belongs to A", {100, 100}, {100, 100}, true, 1, 0},
        {"right edge does not", {300, 150}, {300, 150}, true, 0, 0},
    };
    // Each case builds a fresh scene and counters, so no press or click carries over to the next
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        int clicksA = 0, clicksB = 0;
        Button* a = AddButton(ui, "A", {100, 100}, {200, 100}, &clicksA);
        AddButton(ui, "B", {400, 100}, {200, 100}, &clicksB);
        a->Interactable(c.interactable);
        ui.world.Step();
        // Press and release fall in separate frames, so the press target has to be remembered from
        // one step to the next. The release brings its own position; no move event comes between.
        ui.world.PointerDown(c.press);
        ui.world.Step();
        ui.world.PointerUp(c.release);
        ui.world.Step();
        EXPECT_EQ(clicksA, c.clicksA);
        EXPECT_EQ(clicksB, c.clicksB);
    }
}

// Both events are queued before a single step. Looking only at whether the pointer is down at the
// end of the frame would miss this click.
TEST(ButtonEvents, PressAndReleaseInOneFrameIsOneClick) {
    UiTestScene ui;
    int clicks = 0;
    AddButton(ui, "A", {100, 100}, {200, 100}, &clicks);
    ui.world.PointerDown({150, 150});
    ui.world.PointerUp({150, 150});
    ui.world.Step();
    EXPECT_EQ(clicks, 1);
    // Further frames without input must not deliver the same release again.
    ui.world.Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonEvents, NonInteractableButtonStillBlocksWhatIsBehindIt) {
    UiTestScene ui;
    int behind = 0, front = 0;
    AddButton(ui, "Behind", {100, 100}, {200, 100}, &behind);
    // Same rect as Behind but added later, so it lies on top and is hit first.
    Button* top = AddButton(ui, "Front", {100, 100}, {200, 100}, &front);
    // Switches off clicking, not hit testing: the button still takes the hit, which is why both
    // counters stay at zero.
    top->Interactable(false);
    ui.world.Click({150, 150});
    ui.world.Step();
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(front, 0);
}

TEST(ButtonEvents, TintShowsPressedAndDisabledLooks) {
    UiTestScene ui;
    int clicks = 0;
    Button* button = AddButton(ui, "A", {100, 100}, {200, 100}, &clicks);
    Graphic* graphic = button->TargetGraphic();
    Button::Setup setup{._targetGraphic = graphic, ._normalTint = Color::kWhite, ._pressedTint = Color::kGray,
                        ._disabledTint = Color(1, 1, 1, 0.25f)};
    // The tint is read back on the next line with no step in between, so configuring has to apply
    // it at once. The same holds for switching interactable off further down.
    button->Configure(setup);
    EXPECT_EQ(graphic->Tint(), Color::kWhite);
    ui.world.PointerDown({150, 150});
    ui.world.Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(graphic->Tint(), Color::kGray);
    ui.world.PointerUp({150, 150});
    ui.world.Step();
    EXPECT_EQ(graphic->Tint(), Color::kWhite);
    button->Interactable(false);
    EXPECT_EQ(graphic->Tint(), Color(1, 1, 1, 0.25f));
    // The game's own colour is never touched.
    EXPECT_EQ(graphic->Color(), Color::kWhite);
}

TEST(ButtonEvents, RemoveAllListenersStopsClicks) {
    UiTestScene ui;
    int clicks = 0;
    Button* button = AddButton(ui, "A", {100, 100}, {200, 100}, &clicks);
    // This first click proves that the listener is connected. Without it, a second click that
    // missed the button would look just like a successful removal.
    ui.world.Click({150, 150});
    ui.world.Step();
    button->OnClick.RemoveAll();
    ui.world.Click({150, 150});
    ui.world.Step();
    EXPECT_EQ(clicks, 1);
}

// ---- Hit testing --------------------------------------------------------------------------------

TEST(HitTest, TopmostOfOverlappingTargetsWins) {
    struct Case {
        const char* name;
        bool frontIsChild;       // front is a child of back (else a later sibling)
        bool frontRaycastTarget;
        bool frontActive;
        const char* expected;
    };
    // The first two cases differ only in how Front comes to lie above Back; the last two take
    // Front out of hit testing, so the click falls through to Back.
    const Case cases[] = {
        {"later sibling on top", false, true, true, "click:Front"},
        {"child on top of parent", true, true, true, "click:Front"},
        {"not a raycast target lets the pointer through", false, false, true, "click:Back"},
        {"inactive object receives nothing", false, true, false, "click:Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        std::vector<std::string> log;
        Image* back = ui.ImageAt("Back", {100, 100}, {300, 300});
        back->GetSceneObject()->AddComponent<ClickOnly>(&log);
        Transform* frontParent = c.frontIsChild ? &back->GetTransform() : nullptr;
        Image* front = ui.ImageAt("Front", {0, 0}, {200, 200}, frontParent);
        // As a child, Front sits at its parent's corner and spans 100..300 on both axes. As a
        // sibling it is moved to span 150..350. The click at (200, 200) is inside Front and Back
        // either way.
        if (!c.frontIsChild) static_cast<RectTransform&>(front->GetTransform()).AnchoredPosition({150, 150});
        front->GetSceneObject()->AddComponent<ClickOnly>(&log);
        front->RaycastTarget(c.frontRaycastTarget);
        front->GetSceneObject()->SetActive(c.frontActive);
        ui.world.Click({200, 200});
        ui.world.Step();
        // Comparing the whole log also rules out a click that reaches both objects.
        EXPECT_EQ(log, std::vector<std::string>{c.expected});
    }
}

TEST(HitTest, DisabledOrInactiveElementsReceiveNothing) {
    struct Case {
        const char* name;
        void (*disable)(Image& image, Component& probe);
    };
    // In the second case the image can still be hit and only its handler is off; the others switch
    // off the image, its object or its parent.
    const Case cases[] = {
        {"image disabled", [](Image& image, Component&) { image.Enabled(false); }},
        {"handler disabled", [](Image&, Component& probe) { probe.Enabled(false); }},
        {"object inactive", [](Image& image, Component&) { image.GetSceneObject()->SetActive(false); }},
        {"parent inactive", [](Image& image, Component&) { image.GetTransform().Parent()->GetSceneObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        std::vector<std::string> log;
        // A plain rect between the canvas and the target, so the last case can deactivate a parent
        // without deactivating the canvas.
        RectTransform* parent = ui.Rect("Parent", {0, 0}, {1000, 1000});
        Image* image = ui.ImageAt("Target", {100, 100}, {200, 200}, parent);
        // Probe rather than ClickOnly, so a stray down or up fails the test as well as a click.
        auto* probe = image->GetSceneObject()->AddComponent<Probe>(&log);
        c.disable(*image, *probe);
        ui.world.Click({150, 150});
        ui.world.Step();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
    }
}

TEST(HitTest, MaskKeepsChildrenOutsideItsRectFromBeingHit) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* frame = ui.ImageAt("Frame", {100, 100}, {200, 200});
    // Takes the frame's own image out of hit testing; the mask must limit its children all the
    // same.
    frame->RaycastTarget(false);
    frame->GetSceneObject()->AddComponent<Mask>();
    // Placed relative to the frame, so on screen it spans x 0..600 and y 100..300, while the mask
    // shows x 100..300. The click at x = 450 is therefore on the child but outside the mask.
    Image* wide = ui.ImageAt("Wide", {-100, 0}, {600, 200}, &frame->GetTransform());
    wide->GetSceneObject()->AddComponent<ClickOnly>(&log);
    ui.world.Click({150, 150});  // inside the mask
    ui.world.Step();
    ui.world.Click({450, 150});  // on the child, outside the mask
    ui.world.Step();
    EXPECT_EQ(log, std::vector<std::string>{"click:Wide"});
}

TEST(HitTest, CanvasGroupCanTakeASubtreeOutOfHitTesting) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* back = ui.ImageAt("Back", {100, 100}, {200, 200});
    back->GetSceneObject()->AddComponent<ClickOnly>(&log);
    Image* front = ui.ImageAt("Front", {100, 100}, {200, 200});
    front->GetSceneObject()->AddComponent<ClickOnly>(&log);
    // Front covers Back exactly and has a click handler of its own, so only the group's setting
    // can let the click through to Back.
    front->GetSceneObject()->AddComponent<CanvasGroup>()->BlocksRaycasts(false);
    ui.world.Click({150, 150});
    ui.world.Step();
    EXPECT_EQ(log, std::vector<std::string>{"click:Back"});
}

// ---- Handler chain ------------------------------------------------------------------------------

TEST(HandlerChain, EventsGoToTheFirstHandlerUpTheChain) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* panel = ui.ImageAt("Panel", {100, 100}, {400, 400});
    panel->GetSceneObject()->AddComponent<ClickOnly>(&log);
    // A label-like child with no handlers: its events belong to the panel.
    Image* icon = ui.ImageAt("Icon", {10, 10}, {50, 50}, &panel->GetTransform());
    // Icon spans 110..160 on both axes, so this hits the icon and not the panel directly; the
    // click has to climb to the parent.
    ui.world.Click({120, 120});
    ui.world.Step();
    // An event trigger in between swallows everything for its parents.
    icon->GetSceneObject()->AddComponent<EventTrigger>()->PointerClick.Add(
        [&](const PointerEventData&) { log.push_back("trigger"); });
    ui.world.Click({120, 120});
    ui.world.Step();
    // The panel's entry comes from the first click alone. The second, at the same point, stops at
    // the trigger.
    EXPECT_EQ(log, (std::vector<std::string>{"click:Panel", "trigger"}));
}

// ---- Dragging -----------------------------------------------------------------------------------

struct DragCase {
    const char* name;
    std::vector<glm::vec2> moves;  // pointer positions in the frames after the press at (200, 200)
    // Where the pointer goes up. If this differs from the last move during a drag, one more drag
    // event is expected before the up.
    glm::vec2 release;
    std::vector<std::string> expected;
};

// An offset of (5, 4), about 6.4 units, stays a click, while 10 units starts a drag. Distance
// counts from the press, not per frame: moving 5 and then 5 more begins on the second move.
// Releasing at (300, 250) is on the item's excluded right edge, so that case expects neither click
// nor drop.
TEST(Dragging, BeginsPastTheThresholdAndEndsWhereReleased) {
    const DragCase cases[] = {
        {"small moves stay a click", {{203, 200}, {205, 204}}, {205, 204}, {"down:Item", "up:Item", "click:Item"}},
        {"threshold reached: begin and first drag in one frame",
         {{205, 200}, {210, 200}, {260, 230}},
         {300, 250},
         {"down:Item", "begin@210,200:Item", "drag@210,200:Item", "drag@260,230:Item", "drag@300,250:Item", "up:Item",
          "end@300,250:Item"}},
        // The item is press, drag and drop target at once, so the drag does not cancel its click.
        {"no movement in the release frame still ends the drag",
         {{230, 200}},
         {230, 200},
         {"down:Item", "begin@230,200:Item", "drag@230,200:Item", "up:Item", "click:Item", "drop:Item", "end@230,200:Item"}},
        {"drag goes on outside the element",
         {{600, 900}},
         {900, 1500},
         {"down:Item", "begin@600,900:Item", "drag@600,900:Item", "drag@900,1500:Item", "up:Item", "end@900,1500:Item"}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        std::vector<std::string> log;
        Image* item = ui.ImageAt("Item", {100, 100}, {200, 200});
        item->GetSceneObject()->AddComponent<Probe>(&log);
        ui.world.PointerDown({200, 200});
        ui.world.Step();
        // One step per move, so each position is seen in a frame of its own.
        for (glm::vec2 p : c.moves) {
            ui.world.PointerMove(p);
            ui.world.Step();
        }
        ui.world.PointerUp(c.release);
        ui.world.Step();
        // Order matters as well as content: last drag, up, click, drop, end.
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Dragging, DragTargetAboveThePressTargetCancelsTheClick) {
    // A button inside a draggable panel: dragging the button's area drags the panel; the button
    // gets its pointer-up when the drag begins and no click.
    UiTestScene ui;
    std::vector<std::string> log;
    Image* panel = ui.ImageAt("Panel", {0, 0}, {800, 800});
    auto* trigger = panel->GetSceneObject()->AddComponent<EventTrigger>();
    trigger->BeginDrag.Add([&](const PointerEventData&) { log.push_back("begin:Panel"); });
    trigger->EndDrag.Add([&](const PointerEventData&) { log.push_back("end:Panel"); });
    int clicks = 0;
    Image* buttonImage = ui.ImageAt("Button", {100, 100}, {200, 100}, &panel->GetTransform());
    auto* button = buttonImage->GetSceneObject()->AddComponent<Button>();
    button->Configure({._targetGraphic = buttonImage});
    button->OnClick.Add([&] { ++clicks; });
    ui.world.PointerDown({150, 150});
    ui.world.Step();
    EXPECT_TRUE(button->IsPressed());
    // 100 units up from the press, well past the threshold and above the button's top edge at y =
    // 200.
    ui.world.PointerMove({150, 250});
    ui.world.Step();
    EXPECT_FALSE(button->IsPressed());
    // Released back over the button, so the missing click comes from the drag and not from where
    // the pointer went up.
    ui.world.PointerUp({150, 150});
    ui.world.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"begin:Panel", "end:Panel"}));
}

TEST(Dragging, DropGoesToTheHandlerUnderThePointer) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* slot = ui.ImageAt("Slot", {500, 500}, {200, 200});
    slot->GetSceneObject()->AddComponent<Probe>(&log);
    Image* item = ui.ImageAt("Item", {100, 100}, {200, 200});
    item->GetSceneObject()->AddComponent<Probe>(&log);
    ui.world.PointerDown({200, 200});
    ui.world.Step();
    // The item has no code that moves it along with the pointer, so at (600, 600) only the slot
    // lies underneath.
    ui.world.PointerMove({600, 600});
    ui.world.Step();
    ui.world.PointerUp({600, 600});
    ui.world.Step();
    // The slot gets the drop and nothing else; up and end stay with the item that was pressed and
    // dragged. No click follows, as press and release were over different objects.
    EXPECT_EQ(log, (std::vector<std::string>{"down:Item", "begin@600,600:Item", "drag@600,600:Item", "up:Item",
                                             "drop:Slot", "end@600,600:Item"}));
}

}  // namespace
}  // namespace engine
