// The stand-alone money screen: shown until a full click, closing one frame after the release.

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/hud/MenuUi.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

struct MenuScene {
    engine::test::TestWorld world;
    engine::Compose ui{world.GetScene()};
    engine::Canvas* canvas = ui.Canvas("Canvas");
    engine::SceneObject* runner = world.Create("Runner");
    MenuUi* menu = nullptr;
    engine::Label* money = nullptr;
    MenuScene() {
        engine::RectTransform* root = ui.Rect(&canvas->Root(), "Menu", engine::Centered({100, 100}));
        money = ui.Label(root, "Money", engine::Centered({100, 100}), {});
        menu = engine::Add<MenuUi>(root, {money});
        root->GetSceneObject()->SetActive(false);
    }
    engine::SceneObject* MenuObject() { return menu->GetSceneObject(); }
};

TEST(MenuUi, ShowsTheMoneyAndClosesOneFrameAfterTheRelease) {
    struct Case {
        const char* name;
        bool releaseWithPress;  // press and release in the same frame
    };
    for (const Case& c : {Case{"separate frames", false}, Case{"one frame", true}}) {
        SCOPED_TRACE(c.name);
        MenuScene scene;
        engine::RoutineRef show = scene.runner->AddComponent<engine::Component>()->StartRoutine(scene.menu->Show(1234));
        EXPECT_TRUE(scene.MenuObject()->ActiveSelf());
        EXPECT_EQ(scene.money->Text(), "1234");
        scene.world.Step(3);
        EXPECT_TRUE(scene.MenuObject()->ActiveSelf());
        scene.world.PointerDown({10, 10});
        if (c.releaseWithPress) scene.world.PointerUp({10, 10});
        scene.world.Step();  // the press frame
        if (!c.releaseWithPress) {
            scene.world.Step(2);  // held
            EXPECT_TRUE(scene.MenuObject()->ActiveSelf());
            scene.world.PointerUp({10, 10});
            scene.world.Step();  // the release frame
        }
        EXPECT_TRUE(scene.MenuObject()->ActiveSelf());
        scene.world.Step();
        EXPECT_FALSE(scene.MenuObject()->ActiveSelf());
        EXPECT_TRUE(show.IsDone());
    }
}

}  // namespace
}  // namespace Corvane::Covertake
