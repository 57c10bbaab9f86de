#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/AnimationController.h"
#include "engine/core/Scene.h"
#include "game/studio/ShootingModel.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

// Runs a callback once, in the update phase of the next frame.
class OnNextUpdate : public engine::Component {
public:
    std::function<void()> call;

protected:
    void OnUpdate() override {
        if (call) std::exchange(call, nullptr)();
    }
};

float Fraction(float normalizedTime) { return normalizedTime - std::floor(normalizedTime); }

// A model whose controller has one-second "Idle" and "ArmsUp" states. Frames are 1/64 s, so at speed 1
// the loop advances exactly 1/64 per frame.
class PlayAnimationsTest : public ::testing::Test {
protected:
    PlayAnimationsTest() {
        auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.0f);
        auto armsUp = std::make_shared<engine::AnimationClip>("ArmsUp", 1.0f);
        animator->Configure({{}, {{"Idle", idle}, {"ArmsUp", armsUp}}, "Idle"});
        model->Configure({engine::Ref<engine::AnimationController>(animator), true});
    }

    void UsePose(std::vector<Diapasone> windows) { pose = std::make_unique<AnimationData>("ArmsUp", std::move(windows)); }

    engine::RoutineRef Start(std::optional<std::vector<engine::Ref<engine::SceneObject>>> markers = std::nullopt,
                             float speedCoef = 1.0f) {
        return model->StartRoutine(model->PlayAnimations(engine::Ref<AnimationData>(pose.get()), {},
                                                         std::move(markers), speedCoef));
    }

    // Steps until the controller (as of its last evaluation) is in the pose state at `time` or later.
    void StepUntilPoseTime(float time) {
        ASSERT_GE(world.StepUntil(
                      [&] {
                          return animator->CurrentStateName() == "ArmsUp" &&
                                 animator->CurrentStateSample().normalizedTime >= time;
                      },
                      1000),
                  0);
    }

    // The shutter's tap arrives in the update phase, as the photograph screen's trigger gives it;
    // `tap` false when the frame's tap was already given.
    std::optional<bool> TapAndFinish(engine::RoutineRef& routine, bool tap = true) {
        auto* tapper = object->AddComponent<OnNextUpdate>();
        if (tap) tapper->call = [this] { model->Tap(); };
        world.Step();
        engine::Destroy(tapper);
        const std::optional<bool> result = routine.LastValue();
        EXPECT_FALSE(routine.IsDone()) << "the result is yielded; the routine ends at its next resumption";
        world.Step();
        EXPECT_TRUE(routine.IsDone());
        return result;
    }

    engine::test::TestWorld world{engine::test::TestWorldOptions{.fixedStep = 1.0 / 64.0}};
    engine::SceneObject* object = world.Create("model");
    engine::AnimationController* animator = object->AddComponent<engine::AnimationController>();
    ShootingModel* model = object->AddComponent<ShootingModel>();
    std::unique_ptr<AnimationData> pose;
};

TEST_F(PlayAnimationsTest, ATapInsideAWindowCatchesThePoseAndOneOutsideMissesIt) {
    struct Case {
        float tapAt;  // the pose's normalised time when the tap comes
        bool caught;
    } cases[] = {{0.5f, true}, {0.2f, false}, {0.8f, false}, {0.95f, false}, {1.5f, true}, {2.45f, true}};
    for (const Case& c : cases) {
        animator->Play("Idle", 0, 0.0f);
        world.Step();
        UsePose({Diapasone(40, 60)});
        engine::RoutineRef routine = Start();
        StepUntilPoseTime(c.tapAt);
        EXPECT_EQ(TapAndFinish(routine), std::optional<bool>(c.caught)) << "tap at " << c.tapAt;
    }
}

TEST_F(PlayAnimationsTest, ATapIsJudgedAgainstTheSampleOfTheStepBefore) {
    // The routine's sample trails the controller by one frame: a tap right after the controller
    // reached a window's edge is still judged on the frame before.
    struct Case {
        float controllerAt;
        bool caught;
    } cases[] = {
        {0.5f, false},                   // the routine last saw 31/64, below the window's 50
        {0.5f + 1.0f / 64.0f, true},     // it saw exactly 0.5
        {0.75f + 1.0f / 64.0f, true},    // it saw exactly 0.75, the window's end
        {0.75f + 2.0f / 64.0f, false},   // it saw 49/64
    };
    for (const Case& c : cases) {
        animator->Play("Idle", 0, 0.0f);
        world.Step();
        UsePose({Diapasone(50, 75)});
        engine::RoutineRef routine = Start();
        StepUntilPoseTime(c.controllerAt);
        ASSERT_EQ(animator->CurrentStateSample().normalizedTime, c.controllerAt);
        EXPECT_EQ(TapAndFinish(routine), std::optional<bool>(c.caught)) << "controller at " << c.controllerAt;
    }
}

TEST_F(PlayAnimationsTest, ATapInTheFirstFrameIsJudgedAgainstTheSetUpSample) {
    // The controller is still in another state; its loop fraction is what gets judged.
    struct Case {
        float idleTime;
        bool caught;
    } cases[] = {{3.15f, true}, {0.2f, true}, {0.3f, false}, {0.05f, false}};
    for (const Case& c : cases) {
        animator->Play("Idle", 0, c.idleTime);
        animator->Speed(0.0f);
        world.Step();
        UsePose({Diapasone(10, 20)});
        engine::RoutineRef routine;
        auto* starter = object->AddComponent<OnNextUpdate>();
        starter->call = [&] {
            model->Tap();
            routine = Start();
        };
        EXPECT_EQ(TapAndFinish(routine, false), std::optional<bool>(c.caught)) << "idle at " << c.idleTime;
        EXPECT_EQ(animator->CurrentStateName(), "Idle") << "ended before its trigger was ever set";
        engine::Destroy(starter);
    }
}

TEST_F(PlayAnimationsTest, TutorialMarkersShowAndSpeedHalvesExactlyWhileTheLastSampleIsInAWindow) {
    UsePose({Diapasone(30, 50)});
    engine::SceneObject* hand = world.Create("hand");
    engine::SceneObject* label = world.Create("label");
    const float speedCoef = 1.5f;
    engine::RoutineRef routine = Start(std::vector<engine::Ref<engine::SceneObject>>{hand, label}, speedCoef);

    struct Frame {
        float time;
        bool markers;
        float speed;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 300; ++i) {
        world.Step();
        EXPECT_EQ(hand->ActiveSelf(), label->ActiveSelf());
        frames.push_back({animator->CurrentStateSample().normalizedTime, hand->ActiveSelf(), animator->Speed()});
    }
    ASSERT_FALSE(routine.IsDone());
    int inWindow = 0, outside = 0;
    for (std::size_t j = 2; j < frames.size(); ++j) {
        // Frame j's feedback used the sample the routine took in frame j - 1, which is the controller's
        // state after frame j - 2.
        const bool expected = pose->IsMatch(Fraction(frames[j - 2].time));
        EXPECT_EQ(frames[j].markers, expected) << "frame " << j;
        EXPECT_EQ(frames[j].speed, expected ? speedCoef * 0.5f : speedCoef) << "frame " << j;
        // The speed set in a frame drives that frame's advance.
        EXPECT_FLOAT_EQ(frames[j].time - frames[j - 1].time, frames[j].speed / 64.0f) << "frame " << j;
        (expected ? inWindow : outside)++;
    }
    EXPECT_GT(inWindow, 20);
    EXPECT_GT(outside, 20);
    EXPECT_GT(frames.back().time, 2.0f) << "several loops were watched";
}

TEST_F(PlayAnimationsTest, WithoutMarkersThePoseRepeatsAtTheGivenSpeedUntilATap) {
    UsePose({Diapasone(40, 60)});
    engine::SceneObject* marker = world.Create("marker");
    marker->SetActive(false);
    engine::RoutineRef routine = Start(std::nullopt, 2.0f);
    bool triggerSetAgain = false;
    for (int i = 0; i < 200; ++i) {
        world.Step();
        EXPECT_EQ(animator->Speed(), 2.0f);
        EXPECT_EQ(routine.LastValue(), std::nullopt) << "waiting frames yield no value";
        triggerSetAgain = triggerSetAgain || animator->IsTriggerSet("ArmsUp");
    }
    EXPECT_FALSE(routine.IsDone()) << "never ends without a tap";
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_EQ(animator->CurrentStateName(), "ArmsUp");
    EXPECT_GT(animator->CurrentStateSample().normalizedTime, 5.0f) << "the loop keeps counting, it is not restarted";
    EXPECT_TRUE(triggerSetAgain) << "the trigger is set again once the loop passes 90 percent";

    // It ends only on a tap, and leaves the controller running at its last speed.
    (void)TapAndFinish(routine);
    EXPECT_EQ(animator->Speed(), 2.0f);
    model->StopAnimation();
    const float frozen = animator->CurrentStateSample().normalizedTime;
    world.Step(5);
    EXPECT_EQ(animator->CurrentStateSample().normalizedTime, frozen);
}

}  // namespace
}  // namespace Corvane::Covertake
