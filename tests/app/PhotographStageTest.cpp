// The photograph stage on its real screen with a real renderer: the shutter tap judged against the
// pose's windows, the tutorial's slow-down and markers, the timeline after the tap, the press that
// ended the previous stage, and freezing the reference shot's model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/compose/Compose.h"
#include "engine/render/Picture.h"
#include "engine/ui/PointerGestures.h"
#include "engine/platform/Screen.h"
#include "game/art/Icon.h"
#include "game/studio/ShotRegion.h"
#include "tests/app/CastingTestScene.h"

namespace Corvane::Covertake::App {
namespace {

using test::CastingTestScene;
using test::Rendering;

constexpr glm::vec2 kScreenCentre{CastingTestScene::kWidth * 0.5f, CastingTestScene::kHeight * 0.5f};

float LoopFraction(const ShootingModel& model) {
    const float t = model.Animator()->CurrentStateSample(0).normalizedTime;
    return t - std::floor(t);
}

class PhotographStage : public ::testing::Test {
protected:
    PhotographStage() : scene(Rendering::Gl) {
        pose = scene.stages.content->FindPose("ArmsUp");  // one window, 40 to 60
        model = scene.ModelOnSet();
    }

    engine::Task<PhotographResult> Shoot(engine::Ref<AnimationData> target, int counterBefore = 10) {
        scene.Photograph()._showedtutorialsCount(counterBefore);
        scene.Photograph().Initialize(PhotographLevelData(200, 100, target));
        return scene.Photograph().StartPhotohraph(scene.rig, model, IconPicture(Icon::Image, 64));
    }

    // Steps until `holds` has been true for `frames` frames in a row; false after `maxFrames`.
    bool StepUntilFor(const std::function<bool()>& holds, int frames, int maxFrames = 1200) {
        int run = 0;
        for (int i = 0; i < maxFrames && run < frames; ++i) {
            scene.Step();
            run = holds() ? run + 1 : 0;
        }
        return run >= frames;
    }

    bool MarkersLit() const {
        const auto& markers = scene.stages.poseMarkers;
        for (const auto& marker : markers) {
            if (marker->ActiveSelf() != markers.front()->ActiveSelf()) ADD_FAILURE() << "the markers light together";
        }
        return markers.front()->ActiveSelf();
    }

    CastingTestScene scene;
    engine::Ref<AnimationData> pose;
    engine::Ref<ShootingModel> model;
};

TEST_F(PhotographStage, ARecordWithoutAPoseOnlyStopsTheModel) {
    scene.Step(3);
    auto task = Shoot(nullptr, 2);
    ASSERT_TRUE(task.IsDone()) << "completes within the call";
    EXPECT_EQ(task.Result().Reward, 0);
    EXPECT_EQ(model->Animator()->Speed(), 0.0f);
    EXPECT_EQ(scene.PhotographCounter(), 2);
    EXPECT_FALSE(scene.Photograph().GetSceneObject()->ActiveSelf());
    EXPECT_EQ(scene.Photograph().StandartIcon(), nullptr);
}

struct TapCase {
    const char* name;
    bool inside;      // tap while the last sample's loop fraction is inside the window
    bool onTheCard;   // tap on the reference card rather than on the open set
    int reward;
};

TEST_F(PhotographStage, ATapInsideTheWindowPaysTheHigherRewardAnywhereOnTheScreen) {
    // One stage per case would rebuild the world each time; the stage runs again on the same model.
    for (const TapCase& c : {TapCase{"inside, on the set", true, false, 200}, TapCase{"outside, on the set", false, false, 100},
                             TapCase{"inside, on the reference card", true, true, 200},
                             TapCase{"outside, on the reference card", false, true, 100}}) {
        SCOPED_TRACE(c.name);
        auto task = Shoot(pose);
        EXPECT_NE(scene.Photograph().StandartIcon(), nullptr);
        const bool found = StepUntilFor(
            [&] {
                const float f = LoopFraction(*model);
                return c.inside ? f >= 0.43f && f <= 0.57f : f >= 0.05f && f <= 0.3f;
            },
            3);
        ASSERT_TRUE(found);
        auto& card = *scene.stages.photographView->Frame()->GetSceneObject()->GetComponent<engine::RectTransform>();
        scene.TapAt(c.onTheCard ? engine::ScreenCenter(card) : kScreenCentre);
        ASSERT_GE(scene.World().StepUntilDone(task, 300), 0);
        EXPECT_EQ(task.Result().Reward, c.reward);
    }
}

TEST(PhotographStageTutorial, TheFirstThreeRunsSlowThePoseAndLightTheMarkersInsideTheWindow) {
    for (int before = 0; before <= 4; ++before) {
        SCOPED_TRACE("counter before the run: " + std::to_string(before));
        CastingTestScene scene(Rendering::Gl);
        const engine::Ref<AnimationData> pose = scene.stages.content->FindPose("ArmsUp");
        const engine::Ref<ShootingModel> model = scene.ModelOnSet();
        scene.Photograph()._showedtutorialsCount(before);
        scene.Photograph().Initialize(PhotographLevelData(200, 100, pose));
        auto task = scene.Photograph().StartPhotohraph(scene.rig, model, IconPicture(Icon::Image, 64));
        EXPECT_EQ(scene.PhotographCounter(), before + 1);
        const bool tutorial = before + 1 < 4;
        int lit = 0, unlit = 0;
        for (int frame = 0; frame < 500; ++frame) {
            scene.Step();
            const bool on = scene.stages.poseMarkers.front()->ActiveSelf();
            const float speed = model->Animator()->Speed();
            (on ? lit : unlit) += 1;
            if (on) {
                EXPECT_FLOAT_EQ(speed, 0.4f);
                const float f = LoopFraction(*model);
                EXPECT_TRUE(f >= 0.39f && f <= 0.61f) << "lit at loop fraction " << f;
            } else {
                EXPECT_FLOAT_EQ(speed, 0.8f);
            }
            if (::testing::Test::HasFailure()) break;
        }
        if (tutorial) {
            EXPECT_GT(lit, 30);
            EXPECT_GT(unlit, 30);
        } else {
            EXPECT_EQ(lit, 0);
        }
        EXPECT_FALSE(task.IsDone()) << "posing goes on until a tap";
    }
}

// After the tap: the model freezes, the flash rises over 0.1 s, the photo shows for 1 s, the frozen
// set 1 s more, then the stage closes.
TEST_F(PhotographStage, TheTimelineAfterTheTap) {
    auto task = Shoot(pose);
    scene.Step(20);
    scene.World().Pointer().Tap(kScreenCentre);
    int frame = 0, flashStart = -1, photoStart = -1, photoEnd = -1, closed = -1;
    float previousAlpha = 0.0f, highest = 0.0f;
    float frozenAt = -1.0f;
    const PhotograpgView& view = *scene.stages.photographView;
    while (closed < 0 && frame < 400) {
        scene.Step();
        ++frame;
        const float alpha = view.FlashImage()->Color().a;
        const bool photo = view.ScreenShootImage()->GetSceneObject()->ActiveSelf();
        if (alpha > 0.0f && flashStart < 0) flashStart = frame;
        if (photo && photoStart < 0) {
            photoStart = frame;
            EXPECT_EQ(alpha, 0.0f) << "the flash vanishes when the photo shows";
        }
        if (flashStart > 0 && photoStart < 0) {
            EXPECT_GE(alpha, previousAlpha) << "the flash only rises";
            highest = std::max(highest, alpha);
        }
        if (!photo && photoStart > 0 && photoEnd < 0) photoEnd = frame;
        if (!scene.Photograph().GetSceneObject()->ActiveSelf()) closed = frame;
        if (frame == 3) frozenAt = model->Animator()->CurrentStateSample(0).normalizedTime;
        previousAlpha = alpha;
    }
    ASSERT_GT(closed, 0);
    EXPECT_EQ(model->Animator()->Speed(), 0.0f);
    EXPECT_FLOAT_EQ(model->Animator()->CurrentStateSample(0).normalizedTime, frozenAt) << "frozen since the tap";
    EXPECT_LE(flashStart, 6) << "the capture takes two frames after the tap";
    EXPECT_NEAR(photoStart - flashStart, 6, 1) << "0.1 s of flash";
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_NEAR(photoEnd - photoStart, 60, 1) << "1 s of photo";
    EXPECT_NEAR(closed - photoEnd, 60, 1) << "1 s of the frozen set";
    ASSERT_TRUE(task.IsDone());
    // The photo is the rig camera's capture (65 % of the screen) cut to the shot region.
    const auto& picture = view.ScreenShootImage()->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Texture()->Width(), 175);
    EXPECT_EQ(picture->Texture()->Height(), 312);
    const engine::Rect shot = ShotRegionFraction(engine::Screen::Width(), engine::Screen::Height());
    EXPECT_NEAR(picture->Rect().x, shot.x * 175.0f, 1.0f);
    EXPECT_NEAR(picture->Rect().y, shot.y * 312.0f, 1.0f);
    EXPECT_NEAR(picture->Rect().width, shot.width * 175.0f, 1.0f);
    EXPECT_NEAR(picture->Rect().height, shot.height * 312.0f, 1.0f);
}

// The previous stage ends with a click whose press and release fall in one frame, and the
// photograph stage starts inside that click: that press must not also be the shutter.
TEST_F(PhotographStage, TheClickThatEndsThePreviousStageIsNotTheShutter) {
    engine::Compose ui(scene.World().GetScene());
    engine::Button* previous = ui.Button(scene.canvasRoot, "PreviousStageDone", engine::Centered({200.0f, 200.0f}), {});
    engine::Task<PhotographResult> task;
    previous->OnClick.Add([&] {
        previous->GetSceneObject()->SetActive(false);  // the previous stage's screen goes
        task = Shoot(pose);
    });
    scene.Step();
    const glm::vec2 at = engine::ScreenCenter(*previous->GetComponent<engine::RectTransform>());
    scene.World().Pointer().Press(at).Release(at).NextFrame();
    scene.Step();
    ASSERT_TRUE(task.IsValid()) << "the click started the stage";
    scene.Step(30);
    EXPECT_FALSE(task.IsDone());
    EXPECT_GT(model->Animator()->Speed(), 0.0f) << "still posing";
    scene.TapAt(kScreenCentre);
    EXPECT_GE(scene.World().StepUntilDone(task, 300), 0) << "a later tap takes the photo";
}

struct FreezeCase {
    const char* name;
    const char* pose;          // none: a record without a pose
    const char* state;         // the state the model then shows
    float normalizedTime;      // where it is frozen; negative: wherever it was
};

TEST_F(PhotographStage, TheReferenceModelIsFrozenAtTheMiddleOfThePosesFirstWindow) {
    for (const FreezeCase& c : {FreezeCase{"one window 40 to 60", "ArmsUp", "ArmsUp", 0.5f},
                                FreezeCase{"two windows, the first 30 to 50", "Wave", "Wave", 0.4f},
                                FreezeCase{"no pose", nullptr, "Idle", -1.0f}}) {
        SCOPED_TRACE(c.name);
        const engine::Ref<ShootingModel> copy = scene.ModelOnSet();
        scene.Step(10);
        const float before = copy->Animator()->CurrentStateSample(0).normalizedTime;
        scene.Photograph().Initialize(PhotographLevelData(200, 100, c.pose ? scene.stages.content->FindPose(c.pose) : nullptr));
        scene.Photograph().SetupRightShootingModel(copy);
        scene.Step(5);
        const engine::StateSample sample = copy->Animator()->CurrentStateSample(0);
        EXPECT_EQ(copy->Animator()->Speed(), 0.0f);
        EXPECT_EQ(sample.fullPathHash, engine::AnimationController::StateHash(c.state));
        EXPECT_NEAR(sample.normalizedTime, c.normalizedTime < 0.0f ? before : c.normalizedTime, 1e-5f);
    }
}

TEST_F(PhotographStage, FailuresNameWhatIsMissing) {
    AnimationData windowless("ArmsUp", {});
    scene.Photograph().Initialize(PhotographLevelData(200, 100, &windowless));
    EXPECT_THROW(scene.Photograph().SetupRightShootingModel(model), std::out_of_range);

    PhotographService::Setup setup = scene.Photograph().Settings();
    setup._possibleAnimationsData = {};
    scene.Photograph().Configure(setup);
    EXPECT_THROW(scene.Photograph().GenerateRandomPhotographData(), std::out_of_range);
}

TEST_F(PhotographStage, RandomRecordsTakeOneOfTheOfferedPoses) {
    PhotographService::Setup setup = scene.Photograph().Settings();
    setup._possibleAnimationsData = {pose};
    scene.Photograph().Configure(setup);
    for (int i = 0; i < 20; ++i) {
        const PhotographLevelData data = scene.Photograph().GenerateRandomPhotographData();
        ASSERT_EQ(data.AnimationData(), pose);
        ASSERT_EQ(data.MaxReward(), 200);
        ASSERT_EQ(data.MinReward(), 100);
    }
    setup._possibleAnimationsData = scene.stages.content->Poses();
    scene.Photograph().Configure(setup);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(scene.Photograph().GenerateRandomPhotographData().AnimationData()->TransitionTriggerName());
    EXPECT_EQ(seen.size(), scene.stages.content->poses.size()) << "every pose can come up";
}

}  // namespace
}  // namespace Corvane::Covertake::App
