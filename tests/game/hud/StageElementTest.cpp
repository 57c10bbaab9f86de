// One stage icon: set-up from the template, the in-progress look, and the success pulse's timing.

#include <gtest/gtest.h>

#include "engine/platform/Time.h"
#include "tests/game/hud/StageElementTestScene.h"

namespace Corvane::Covertake {
namespace {

struct IconScene {
    engine::test::TestWorld world;
    engine::Canvas* canvas = engine::Compose(world.GetScene()).Canvas("Canvas");
    StageElement* element = engine::Instantiate(*test::BuildStageElement(world.Templates()), &canvas->Root());
};

TEST(StageElement, TakesItsNormalColourFromTheBackingWhenCreated) {
    IconScene scene;
    auto* backing = scene.element->GetComponent<engine::Image>();
    EXPECT_EQ(scene.element->GetSceneObject()->Name(), "StageElement(Clone)");
    scene.element->IsInProgress(true);
    EXPECT_EQ(backing->Color(), test::kSelectedBacking);
    scene.element->IsInProgress(false);
    EXPECT_EQ(backing->Color(), test::kNormalBacking);
    EXPECT_EQ(scene.element->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST(StageElement, InitalizeShowsTheIcon) {
    IconScene scene;
    auto icon = test::MakeIcon();
    scene.element->Initalize(icon);
    EXPECT_EQ(scene.element->StandartIcon(), icon);
    auto* main = scene.element->GetTransform().Find("Icon")->GetSceneObject()->GetComponent<engine::Image>();
    EXPECT_EQ(main->Picture(), icon);
}

TEST(StageElement, PulseGrowsSetsTheMarkAndShrinksBack) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        IconScene scene;
        // The mark starts opposite to the verdict so the pulse visibly sets it.
        scene.element->GetTransform().Find("Success")->GetSceneObject()->SetActive(!right);
        const float start = engine::Time::RealTime();
        scene.element->IsSuccess(right);
        float peak = 1.0f, peakTime = 0.0f, markTime = -1.0f;
        while (engine::Time::RealTime() - start < 1.0f) {
            scene.world.Step();
            const float scale = scene.element->GetTransform().LocalScale().x;
            const float now = engine::Time::RealTime() - start;
            if (scale > peak) {
                peak = scale;
                peakTime = now;
            }
            if (markTime < 0.0f && scene.element->IsSuccess() == right) markTime = now;
            if (now > 0.7f) break;
        }
        EXPECT_FLOAT_EQ(peak, 1.3f);
        EXPECT_NEAR(peakTime, 0.4f, 0.034f);
        // The mark changes when the growth has run out, at most a frame after the peak.
        EXPECT_GE(markTime, peakTime);
        EXPECT_NEAR(markTime, 0.4f, 0.034f);
        EXPECT_EQ(scene.element->GetTransform().LocalScale(), glm::vec3(1.0f));
    }
}

TEST(StageElement, DestroyingTheIconStopsItsPulse) {
    IconScene scene;
    engine::RoutineRef pulse = scene.element->StartRoutine(scene.element->SetSuccess(true));
    scene.world.Step(5);
    engine::Destroy(scene.element->GetSceneObject());
    scene.world.Step();
    EXPECT_TRUE(pulse.IsDone());
    EXPECT_TRUE(pulse.WasStopped());
}

}  // namespace
}  // namespace Corvane::Covertake
