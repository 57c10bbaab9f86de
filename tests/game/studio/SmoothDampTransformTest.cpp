#include <gtest/gtest.h>

#include <cmath>

#include "engine/compose/Compose.h"
#include "engine/core/Fields.h"
#include "engine/math/Quaternion.h"
#include "game/studio/MainCamera.h"
#include "game/studio/SmoothDampTransform.h"
#include "tests/support/TestWorld.h"

namespace {

using Corvane::Covertake::MainCamera;
using Stagecraft::Common::SmoothDampTransform;
using engine::test::TestWorld;

// Writes a target position in every update; two of them in a row show which write wins.
class TargetWriter : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<SmoothDampTransform>, _smoothing),
                  (Optional, glm::vec3, _target, 0.0f))

protected:
    void OnUpdate() override { _smoothing->TargetPosition(_target); }
};

SmoothDampTransform* MakeSmoothed(TestWorld& world, glm::vec3 position, glm::quat rotation,
                                  SmoothDampTransform::Setup setup = {}) {
    engine::SceneObject* object = world.Create("Rig");
    object->GetTransform().Position(position);
    object->GetTransform().Rotation(rotation);
    auto* smoothing = object->AddComponent<SmoothDampTransform>();
    smoothing->Configure(setup);
    smoothing->TargetPosition(position);
    smoothing->TargetRotation(rotation);
    return smoothing;
}

TEST(SmoothDampTransform, PositionReachesAFarTargetSmoothlyWithoutPassingIt) {
    TestWorld world;
    auto* smoothing = MakeSmoothed(world, {0, 0, 0}, engine::IdentityRotation());
    smoothing->TargetPosition({0.0f, 0.0f, 100.0f});
    float previous = 0.0f;
    float firstStep = -1.0f;
    for (int frame = 0; frame < 240; ++frame) {
        world.Step();
        const float z = smoothing->GetTransform().Position().z;
        ASSERT_GE(z, previous) << "frame " << frame;
        ASSERT_LE(z, 100.0f) << "frame " << frame;
        if (firstStep < 0.0f) firstStep = z;
        previous = z;
    }
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, 20.0f);  // no jump: it eases in
    EXPECT_NEAR(previous, 100.0f, 1e-3f);
}

TEST(SmoothDampTransform, NegatedTargetQuaternionIsTheSameOrientationAndCausesNoTurn) {
    TestWorld world;
    const glm::quat rest = engine::AngleAxis(40.0f, {0, 1, 0});
    auto* flipped = MakeSmoothed(world, {0, 0, 0}, rest);
    auto* plain = MakeSmoothed(world, {0, 0, 0}, rest);
    flipped->TargetRotation(-rest);
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        // The flip makes both follow the very same path (the start-up excursion included).
        ASSERT_TRUE(engine::SameRotation(flipped->GetTransform().Rotation(), plain->GetTransform().Rotation()))
            << "frame " << frame;
    }
    world.Step(300);
    // Settled at rest, a negated target changes nothing.
    const glm::quat settled = flipped->GetTransform().Rotation();
    flipped->TargetRotation(-settled);
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        ASSERT_LT(engine::AngleBetween(flipped->GetTransform().Rotation(), settled), 0.01f) << "frame " << frame;
    }
}

TEST(SmoothDampTransform, TheLaterWriteInAFrameWinsAndTheEarlierIsNeverApproached) {
    TestWorld world;
    auto* smoothing = MakeSmoothed(world, {0, 0, 0}, engine::IdentityRotation());
    engine::SceneObject* writers = world.Create("Writers");
    engine::Add<TargetWriter>(writers, {smoothing, {-10.0f, 0.0f, 0.0f}});
    engine::Add<TargetWriter>(writers, {smoothing, {10.0f, 0.0f, 0.0f}});
    float previous = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        const float x = smoothing->GetTransform().Position().x;
        ASSERT_GT(x, previous) << "frame " << frame;  // moves toward the later target from the first frame
        previous = x;
    }
    EXPECT_NEAR(previous, 10.0f, 0.05f);
}

TEST(SmoothDampTransform, SmoothTimeZeroBehavesAsOneTenThousandthOfASecond) {
    TestWorld world;
    auto* zero = MakeSmoothed(world, {0, 0, 0}, engine::IdentityRotation(), {0.0f, 0.0f});
    auto* floor = MakeSmoothed(world, {0, 0, 0}, engine::IdentityRotation(), {0.0001f, 0.0001f});
    const glm::quat turned = engine::AngleAxis(70.0f, {1, 0, 0});
    for (auto* s : {zero, floor}) {
        s->TargetPosition({3.0f, -2.0f, 8.0f});
        s->TargetRotation(turned);
    }
    world.Step();
    // Within one frame both are at the target, along exactly the same numbers.
    EXPECT_NEAR(glm::distance(zero->GetTransform().Position(), glm::vec3(3.0f, -2.0f, 8.0f)), 0.0f, 1e-3f);
    EXPECT_LT(engine::AngleBetween(zero->GetTransform().Rotation(), turned), 0.5f);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(zero->GetTransform().Position(), floor->GetTransform().Position());
        EXPECT_EQ(zero->GetTransform().Rotation(), floor->GetTransform().Rotation());
        world.Step();
    }
}

TEST(SmoothDampTransform, ZeroFrameTimeLeavesThePoseAlone) {
    TestWorld world({.fixedStep = 0.0});
    const glm::quat rest = engine::AngleAxis(90.0f, {0, 1, 0});
    auto* smoothing = MakeSmoothed(world, {1, 2, 3}, rest);
    smoothing->TargetPosition({5, 5, 5});
    world.Step(3);
    EXPECT_EQ(smoothing->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(engine::SameRotation(smoothing->GetTransform().Rotation(), rest));
}

// The rig made as the scene makes it: MainCamera, the smoothing and the camera on one object.
struct Rig {
    MainCamera* rig;
    SmoothDampTransform* smoothing;
};

Rig MakeRig(TestWorld& world, glm::vec3 position, glm::quat rotation) {
    world.GetScene().BeginLoad();
    engine::SceneObject* object = world.Create("Main Camera");
    object->GetTransform().Position(position);
    object->GetTransform().Rotation(rotation);
    auto* camera = object->AddComponent<engine::Camera>();
    auto* smoothing = object->AddComponent<SmoothDampTransform>();
    auto* rig = object->AddComponent<MainCamera>();
    rig->Configure({camera, smoothing, nullptr});
    world.GetScene().EndLoad();
    return {rig, smoothing};
}

TEST(MainCamera, RestPoseIsTakenWhenCreatedAndThePositionStaysPut) {
    TestWorld world;
    const glm::vec3 rest(0.5f, 1.6f, -4.0f);
    Rig r = MakeRig(world, rest, engine::IdentityRotation());
    EXPECT_EQ(r.smoothing->TargetPosition(), rest);
    EXPECT_TRUE(engine::SameRotation(r.smoothing->TargetRotation(), engine::IdentityRotation()));
    r.rig->ResetPosition();  // right after creation: nothing changes
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        ASSERT_EQ(r.rig->GetTransform().Position(), rest);
        // An identity rest rotation makes no start-up turn at all.
        ASSERT_TRUE(engine::SameRotation(r.rig->GetTransform().Rotation(), engine::IdentityRotation()));
    }
}

TEST(MainCamera, StartUpExcursionOfANinetyDegreeRestRotationStaysSmallAndSettles) {
    TestWorld world;
    const glm::quat rest = engine::AngleAxis(90.0f, {0, 1, 0});
    Rig r = MakeRig(world, {0, 1, -5}, rest);
    float largest = 0.0f;
    int largestFrame = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        const float angle = engine::AngleBetween(r.rig->GetTransform().Rotation(), rest);
        if (angle > largest) {
            largest = angle;
            largestFrame = frame;
        }
    }
    EXPECT_GT(largest, 2.0f);   // it does turn a little ...
    EXPECT_LE(largest, 7.5f);   // ... by up to about 7 degrees
    EXPECT_LT(largestFrame, 30);
    EXPECT_LT(engine::AngleBetween(r.rig->GetTransform().Rotation(), rest), 0.5f);  // back within a second
    world.Step(60);
    EXPECT_LT(engine::AngleBetween(r.rig->GetTransform().Rotation(), rest), 0.01f);
    EXPECT_EQ(r.rig->GetTransform().Position(), glm::vec3(0, 1, -5));
}

TEST(MainCamera, ResetPositionGlidesBackToTheFirstRestPose) {
    TestWorld world;
    const glm::vec3 rest(0.0f, 1.5f, -6.0f);
    Rig r = MakeRig(world, rest, engine::IdentityRotation());
    r.smoothing->TargetPosition({2.0f, 1.0f, -2.0f});
    r.smoothing->TargetRotation(engine::AngleAxis(20.0f, {0, 1, 0}));
    world.Step(180);
    EXPECT_NEAR(glm::distance(r.rig->GetTransform().Position(), glm::vec3(2.0f, 1.0f, -2.0f)), 0.0f, 1e-3f);

    r.rig->ResetPosition();
    EXPECT_EQ(r.smoothing->TargetPosition(), rest);
    EXPECT_NEAR(glm::distance(r.rig->GetTransform().Position(), glm::vec3(2.0f, 1.0f, -2.0f)), 0.0f, 1e-3f);  // not moved yet
    world.Step();
    const float afterOne = glm::distance(r.rig->GetTransform().Position(), rest);
    EXPECT_GT(afterOne, 1.0f);  // a glide, not a jump
    world.Step(180);
    EXPECT_NEAR(glm::distance(r.rig->GetTransform().Position(), rest), 0.0f, 1e-3f);
    EXPECT_LT(engine::AngleBetween(r.rig->GetTransform().Rotation(), engine::IdentityRotation()), 0.01f);
}

TEST(MainCamera, MissingSmoothingReferenceFailsClearly) {
    TestWorld world;
    engine::SceneObject* object = world.Create("Main Camera");
    auto* rig = object->AddComponent<MainCamera>();  // OnCreate fails and is logged
    EXPECT_GE(world.Logs().CountErrors("SmoothDampTransform"), 1);
    EXPECT_THROW(rig->ResetPosition(), engine::MissingReference);
}

}  // namespace
