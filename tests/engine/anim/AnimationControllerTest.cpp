#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimationController.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

// Runs a callback in the update and another in the late update, to see what each phase observes.
class PhaseProbe : public Component {
public:
    std::function<void()> update, lateUpdate;

protected:
    void OnUpdate() override {
        if (update) update();
    }
    void OnLateUpdate() override {
        if (lateUpdate) lateUpdate();
    }
};

std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length, float armAngle) {
    auto clip = std::make_shared<AnimationClip>(name, length);
    clip->AddRotationKey("arm", 0.0f, {0, 0, 0});
    clip->AddRotationKey("arm", 0.5f, {0, 0, armAngle});
    return clip;
}

// A two-joint rig (root and arm) with three one-second states; a step of 1/64 s keeps times exact.
class AnimationControllerTest : public ::testing::Test {
protected:
    AnimationControllerTest() {
        arm->GetTransform().LocalPosition({0.2f, 1.0f, 0.0f});
        jump->AddRootOffsetKey(0.0f, {0, 0, 0});
        jump->AddRootOffsetKey(0.5f, {0, 0.5f, 0});
        controller->Configure({{Ref<Transform>(&root->GetTransform()), Ref<Transform>(&arm->GetTransform())},
                               {{"Idle", idle}, {"Wave", wave}, {"Jump", jump}},
                               "Idle"});
    }

    TestWorld world{TestWorldOptions{.fixedStep = 1.0 / 64.0}};
    SceneObject* root = world.Create("root");
    SceneObject* arm = world.Create("arm", &root->GetTransform());
    std::shared_ptr<AnimationClip> idle = MakeClip("Idle", 1.0f, 10.0f);
    std::shared_ptr<AnimationClip> wave = MakeClip("Wave", 1.0f, 120.0f);
    std::shared_ptr<AnimationClip> jump = MakeClip("Jump", 1.0f, -60.0f);
    AnimationController* controller = root->AddComponent<AnimationController>();
    PhaseProbe* probe = root->AddComponent<PhaseProbe>();
};

TEST_F(AnimationControllerTest, NormalisedTimeKeepsCountingLoops) {
    struct Case {
        float speed;
        float clipLength;
        int frames;
        float expected;
    } cases[] = {
        {1.0f, 1.0f, 32, 0.5f},    {1.0f, 1.0f, 96, 1.5f},  {1.0f, 1.0f, 320, 5.0f},
        {2.0f, 1.0f, 96, 3.0f},    {0.5f, 1.0f, 96, 0.75f}, {1.0f, 2.0f, 192, 1.5f},
        {0.0f, 1.0f, 96, 0.0f},
    };
    for (const Case& c : cases) {
        controller->Configure({{}, {{"Loop", MakeClip("Loop", c.clipLength, 5.0f)}}, ""});
        controller->Speed(c.speed);
        world.Step(c.frames);
        const StateSample sample = controller->CurrentStateSample();
        EXPECT_FLOAT_EQ(sample.normalizedTime, c.expected) << "speed " << c.speed << ", " << c.frames << " frames";
        EXPECT_EQ(sample.fullPathHash, AnimationController::StateHash("Loop"));
    }
}

TEST_F(AnimationControllerTest, ATriggerMovesToItsStateOnceAndIsUsedUp) {
    world.Step(10);
    controller->SetTrigger("Wave");
    controller->SetTrigger("Wave");  // twice equals once
    EXPECT_TRUE(controller->IsTriggerSet("Wave"));
    EXPECT_EQ(controller->CurrentStateName(), "Idle") << "applied at the next evaluation, not at once";
    world.Step();
    EXPECT_EQ(controller->CurrentStateName(), "Wave");
    EXPECT_EQ(controller->CurrentStateSample().normalizedTime, 0.0f) << "a state entered by a trigger starts at 0";
    EXPECT_FALSE(controller->IsTriggerSet("Wave"));
    world.Step(16);
    EXPECT_EQ(controller->CurrentStateName(), "Wave");
    EXPECT_FLOAT_EQ(controller->CurrentStateSample().normalizedTime, 0.25f) << "used up: no second restart";

    // A trigger naming the current state neither restarts it nor goes away...
    controller->SetTrigger("Wave");
    world.Step(16);
    EXPECT_FLOAT_EQ(controller->CurrentStateSample().normalizedTime, 0.5f);
    EXPECT_TRUE(controller->IsTriggerSet("Wave"));
    // ...until the controller is elsewhere and the move can be taken.
    controller->Play("Jump", 0, 0.4f);
    world.Step();
    EXPECT_EQ(controller->CurrentStateName(), "Wave");
    EXPECT_EQ(controller->CurrentStateSample().normalizedTime, 0.0f);
    EXPECT_FALSE(controller->IsTriggerSet("Wave"));

    controller->SetTrigger("Jump");
    controller->ResetTrigger("Jump");
    world.Step();
    EXPECT_EQ(controller->CurrentStateName(), "Wave") << "a reset trigger does nothing";
}

TEST_F(AnimationControllerTest, PlayThenSpeedZeroHoldsThePoseAcrossFrames) {
    controller->Play("Wave", 0, 2.25f);
    controller->Speed(0.0f);
    world.Step();
    const StateSample held = controller->CurrentStateSample();
    EXPECT_EQ(held.fullPathHash, AnimationController::StateHash("Wave"));
    EXPECT_EQ(held.normalizedTime, 2.25f);
    const glm::quat pose = arm->GetTransform().LocalRotation();
    EXPECT_TRUE(SameRotation(pose, Euler(wave->SampleEuler(0, 0.25))));

    // Disturb the joint: a frozen controller still writes its pose every frame.
    arm->GetTransform().LocalRotation(Euler(0, 90, 0));
    world.Step(30);
    EXPECT_EQ(controller->CurrentStateSample().normalizedTime, 2.25f);
    EXPECT_TRUE(SameRotation(arm->GetTransform().LocalRotation(), pose));

    controller->Speed(1.0f);
    world.Step(16);
    EXPECT_FLOAT_EQ(controller->CurrentStateSample().normalizedTime, 2.5f);
}

TEST_F(AnimationControllerTest, CommandsApplyBetweenTheUpdateAndTheLateUpdate) {
    StateSample inUpdate, inLateUpdate;
    probe->update = [&] {
        controller->Play("Jump", 0, 0.5f);
        inUpdate = controller->CurrentStateSample();
    };
    probe->lateUpdate = [&] { inLateUpdate = controller->CurrentStateSample(); };
    world.Step();
    EXPECT_EQ(inUpdate.fullPathHash, AnimationController::StateHash("Idle")) << "same update: still the old state";
    EXPECT_EQ(inLateUpdate.fullPathHash, AnimationController::StateHash("Jump"));
    EXPECT_EQ(inLateUpdate.normalizedTime, 0.5f) << "played exactly at its time, no advance in that frame";
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, 0.5f, 1e-6f) << "root offset written before the late update";

    // A skeleton scales root offsets to its size (a mannequin passes its hip height).
    probe->update = nullptr;
    root->GetTransform().LocalPosition({0.0f, 0.9f, 0.0f});
    controller->Configure({{Ref<Transform>(&root->GetTransform())}, {{"Jump", jump}}, "", 0.9f});
    controller->Play("Jump", 0, 0.5f);
    world.Step();
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, 0.9f + 0.5f * 0.9f, 1e-6f);
}

TEST_F(AnimationControllerTest, HashIsStablePerStateAndDiffersBetweenStates) {
    const char* names[] = {"Idle", "Wave", "Jump", "ArmsUp", "HandOnHip", "Turn", "idle", "Idle "};
    for (const char* a : names) {
        EXPECT_EQ(AnimationController::StateHash(a), AnimationController::StateHash(std::string(a)));
        EXPECT_NE(AnimationController::StateHash(a), 0);
        for (const char* b : names) {
            if (std::string(a) != b) {
                EXPECT_NE(AnimationController::StateHash(a), AnimationController::StateHash(b)) << a << " / " << b;
            }
        }
    }
    // What the controller reports is that hash, for every state, at any time.
    for (const char* state : {"Wave", "Jump", "Idle"}) {
        controller->Play(state, 0, 0.3f);
        world.Step(5);
        EXPECT_EQ(controller->CurrentStateSample().fullPathHash, AnimationController::StateHash(state));
    }
}

TEST_F(AnimationControllerTest, JointsWithoutAChannelReturnToRest) {
    auto spin = std::make_shared<AnimationClip>("Spin", 1.0f);
    spin->AddRotationKey("root", 0.0f, {0, 90, 0});
    controller->Configure({{Ref<Transform>(&root->GetTransform()), Ref<Transform>(&arm->GetTransform())},
                           {{"Wave", wave}, {"Spin", spin}},
                           "Wave"});
    controller->Play("Wave", 0, 0.5f);
    world.Step();
    EXPECT_FALSE(SameRotation(arm->GetTransform().LocalRotation(), IdentityRotation()));
    controller->Play("Spin", 0, 0.0f);
    world.Step();
    EXPECT_TRUE(SameRotation(arm->GetTransform().LocalRotation(), IdentityRotation()));
    EXPECT_TRUE(SameRotation(root->GetTransform().LocalRotation(), Euler(0, 90, 0)));
    EXPECT_EQ(arm->GetTransform().LocalPosition(), glm::vec3(0.2f, 1.0f, 0.0f)) << "only the root is offset";
}

TEST_F(AnimationControllerTest, DeactivationResetsToTheDefaultStateAndKeepsTheSpeed) {
    controller->Play("Wave", 0, 0.7f);
    controller->Speed(0.5f);
    world.Step();
    controller->SetTrigger("Jump");
    root->SetActive(false);
    world.Step(10);
    EXPECT_EQ(controller->CurrentStateName(), "Idle");
    EXPECT_EQ(controller->CurrentStateSample().normalizedTime, 0.0f) << "not evaluated while inactive";
    root->SetActive(true);
    world.Step(32);
    EXPECT_EQ(controller->CurrentStateName(), "Idle") << "the trigger was cleared";
    EXPECT_FLOAT_EQ(controller->CurrentStateSample().normalizedTime, 0.25f) << "half speed kept";
}

TEST_F(AnimationControllerTest, CloneCopiesTheRunTimeStateAndDrivesItsOwnJoints) {
    controller->Play("Wave", 0, 1.3f);
    controller->Speed(0.0f);
    world.Step();
    controller->SetTrigger("Jump");
    SceneObject* copy = Instantiate(*root);
    auto* copied = copy->GetComponent<AnimationController>();
    EXPECT_EQ(copied->CurrentStateName(), "Wave");
    EXPECT_EQ(copied->CurrentStateSample().normalizedTime, 1.3f);
    EXPECT_EQ(copied->Speed(), 0.0f);
    EXPECT_TRUE(copied->IsTriggerSet("Jump"));
    ASSERT_EQ(copied->Joints().size(), 2u);
    EXPECT_EQ(copied->Joints()[1].Get(), copy->GetTransform().GetChild(0)) << "joints point into the copy";

    copied->ResetTrigger("Jump");
    copied->Play("Jump", 0, 0.5f);
    world.Step();
    EXPECT_EQ(controller->CurrentStateName(), "Jump") << "the source took its own trigger";
    EXPECT_EQ(copied->CurrentStateName(), "Jump");
    EXPECT_EQ(copied->CurrentStateSample().normalizedTime, 0.5f);
    EXPECT_NEAR(copy->GetTransform().LocalPosition().y, 0.5f, 1e-6f);
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, 0.0f, 1e-6f) << "the source's root sits at its own time 0";
}

TEST_F(AnimationControllerTest, RefusesUnknownStatesLayersAndBadSetUps) {
    EXPECT_THROW(controller->Play("Dance"), std::invalid_argument);
    EXPECT_THROW(controller->SetTrigger("Dance"), std::invalid_argument);
    EXPECT_THROW(controller->Play("Wave", 1, 0.0f), std::out_of_range);
    EXPECT_THROW(controller->CurrentStateSample(1), std::out_of_range);
    try {
        controller->Play("Dance");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'root'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'Dance'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(controller->Configure({{}, {{"A", idle}, {"A", wave}}, ""}), std::invalid_argument);
    EXPECT_THROW(controller->Configure({{}, {{"A", nullptr}}, ""}), std::invalid_argument);
    EXPECT_THROW(controller->Configure({{}, {{"A", idle}}, "B"}), std::invalid_argument);
    EXPECT_EQ(controller->CurrentStateName(), "Idle") << "a refused set-up changes nothing";

    auto* bare = world.Create("bare")->AddComponent<AnimationController>();
    world.Step();
    EXPECT_EQ(bare->CurrentStateSample().fullPathHash, 0) << "unconfigured";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Each world evaluates only its own controllers: stepping one world leaves the other's pose alone,
// and a world's animation hook goes with it.
TEST(AnimationSystemTest, TwoWorldsSideBySideEvaluateOnlyTheirOwnControllers) {
    auto rig = [](World& world) {
        SceneObject* root = world.GetScene().CreateObject("root");
        auto* controller = root->AddComponent<AnimationController>();
        controller->Configure({{Ref<Transform>(&root->GetTransform())}, {{"Idle", MakeClip("Idle", 1.0f, 10.0f)}}, "Idle"});
        return controller;
    };
    TestWorld first{TestWorldOptions{.fixedStep = 1.0 / 64.0}};
    AnimationController* inFirst = rig(first.GetWorld());
    float secondTime = 0.0f;
    {
        World second;
        second.FixedStep(1.0 / 64.0);
        AnimationController* inSecond = rig(second);
        EXPECT_EQ(second.System<AnimationSystem>().ControllerCount(), 1);
        EXPECT_EQ(first.GetWorld().System<AnimationSystem>().ControllerCount(), 1);
        for (int i = 0; i < 16; ++i) second.Step();
        secondTime = inSecond->CurrentStateSample().normalizedTime;
        EXPECT_GT(secondTime, 0.2f);
        EXPECT_FLOAT_EQ(inFirst->CurrentStateSample().normalizedTime, 0.0f);
    }
    // The second world's hook went with it; the first world's controller runs as if alone.
    first.Step(16);
    EXPECT_FLOAT_EQ(inFirst->CurrentStateSample().normalizedTime, secondTime);
}

}  // namespace
}  // namespace engine::test
