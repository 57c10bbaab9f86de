// Keys through the event system: a shortcut gives its object the press, release and click a tap
// would, only when the object could be tapped, and a swipe shortcut moves the release.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/KeyShortcut.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

Button* AddButton(UiTestScene& ui, const std::string& name, glm::vec2 position, std::vector<Key> keys, std::vector<std::string>* log) {
    Image* image = ui.ImageAt(name, position, {200, 100});
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    button->Configure({._targetGraphic = image});
    button->OnClick.Add([log, name] { log->push_back("click:" + name); });
    image->GetSceneObject()->AddComponent<KeyShortcut>()->Configure({._keys = std::move(keys)});
    return button;
}

TEST(KeyShortcuts, AKeyClicksTheButtonThatCouldBeTappedOnRelease) {
    struct Case {
        const char* what;
        Key key;
        bool coverA;         // an image over A's centre
        bool aInteractable;
        bool aActive;
        std::vector<std::string> afterDown;
        std::vector<std::string> afterUp;
    };
    const Case cases[] = {
        {"Space clicks A on release", Key::Space, false, true, true, {}, {"click:A"}},
        {"Enter is A's too", Key::Enter, false, true, true, {}, {"click:A"}},
        {"Left belongs to B", Key::Left, false, true, true, {}, {"click:B"}},
        {"a key nobody has does nothing", Key::Digit3, false, true, true, {}, {}},
        {"an overlay over A takes its keys", Key::Space, true, true, true, {}, {}},
        {"a disabled A takes the key and ignores it", Key::Space, false, false, true, {}, {}},
        {"an inactive A has no keys", Key::Space, false, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene ui;
        std::vector<std::string> log;
        Button* a = AddButton(ui, "A", {100, 100}, {Key::Space, Key::Enter}, &log);
        AddButton(ui, "B", {400, 100}, {Key::Left}, &log);
        if (c.coverA) ui.ImageAt("Overlay", {0, 0}, {1080, 1920});
        a->Interactable(c.aInteractable);
        a->GetSceneObject()->SetActive(c.aActive);
        ui.world.Step();
        ui.world.KeyDown(c.key);
        ui.world.Step();
        EXPECT_EQ(log, c.afterDown);
        ui.world.KeyUp(c.key);
        ui.world.Step();
        EXPECT_EQ(log, c.afterUp);
    }
}

TEST(KeyShortcuts, AHeldKeyIsAHeldPressAndASwipeShortcutReleasesAwayFromThePress) {
    UiTestScene ui;
    std::vector<std::string> log;
    Image* area = ui.ImageAt("Area", {0, 0}, {1080, 1920});
    auto* trigger = area->GetSceneObject()->AddComponent<EventTrigger>();
    trigger->PointerDown.Add([&](const PointerEventData& e) { log.push_back("down@" + std::to_string(int(e.position.x))); });
    trigger->PointerUp.Add([&](const PointerEventData& e) { log.push_back("up@" + std::to_string(int(e.position.x))); });
    trigger->PointerClick.Add([&](const PointerEventData&) { log.push_back("click"); });
    area->GetSceneObject()->AddComponent<KeyShortcut>()->Configure({._keys = {Key::Up}});
    area->GetSceneObject()->AddComponent<KeyShortcut>()->Configure({._keys = {Key::Left}, ._swipe = {-0.25f, 0.0f}});
    ui.world.Step();
    ui.world.KeyDown(Key::Up);
    ui.world.Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"down@540"})) << "held for five frames, one press";
    ui.world.KeyUp(Key::Up);
    ui.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down@540", "up@540", "click"}));
    log.clear();
    ui.world.PressKey(Key::Left);
    ui.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down@540", "up@270", "click"})) << "a quarter of the width to the left";
}

TEST(KeyShortcuts, TheShortcutThatBecameLiveLastWinsAndEachClickIsReported) {
    UiTestScene ui;
    std::vector<std::string> log;
    std::vector<std::string> reported;
    ui.events->Clicked.Add([&](SceneObject& o) { reported.push_back(o.Name()); });
    Button* first = AddButton(ui, "First", {100, 100}, {Key::Space}, &log);
    AddButton(ui, "Second", {400, 100}, {Key::Space}, &log);
    ui.world.Step();
    ui.world.PressKey(Key::Space);
    ui.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"click:Second"}));
    EXPECT_EQ(reported, (std::vector<std::string>{"Second"}));
    first->GetSceneObject()->SetActive(false);
    first->GetSceneObject()->SetActive(true);
    log.clear();
    ui.world.PressKey(Key::Space);
    ui.world.Step();
    EXPECT_EQ(log.back(), "click:First") << "activated again, it is the newest";
}

}  // namespace
}  // namespace engine
