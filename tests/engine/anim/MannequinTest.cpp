#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/anim/AnimationController.h"
#include "engine/anim/Mannequin.h"
#include "engine/content/ContentError.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

class MannequinTest : public ::testing::Test {
protected:
    SceneObject* Build(const MannequinSpec& figure) { return BuildMannequin(world.GetScene(), figure, poses, kit); }

    // Lowest and highest world y of the drawn parts (corners of each part's scaled mesh bounds).
    static std::pair<float, float> VerticalExtent(const SceneObject& root) {
        float low = 1e9f, high = -1e9f;
        for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
            const Bounds b = renderer->GetMesh()->GetBounds();
            const glm::mat4 m = renderer->GetTransform().LocalToWorldMatrix();
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
                const float y = (m * glm::vec4(corner, 1.0f)).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return {low, high};
    }

    TestWorld world;
    PoseLibrary poses = LoadPoseLibrary(ContentDir() / "poses.json");
    std::vector<MannequinSpec> roster = LoadRoster(ContentDir() / "roster.json");
    MannequinKit kit;
};

TEST_F(MannequinTest, SkeletonPartsAndStates) {
    SceneObject* root = Build(roster.front());
    EXPECT_EQ(root->Name(), roster.front().name);
    auto* controller = root->GetComponent<AnimationController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Joints().size(), static_cast<std::size_t>(kHumanoidJointCount));
    for (int i = 0; i < kHumanoidJointCount; ++i) {
        Transform* joint = controller->Joints()[i].Get();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->GetSceneObject()->Name(), kHumanoidJoints[i].name);
        Transform* expectedParent = i == 0 ? &root->GetTransform()
                                           : controller->Joints()[static_cast<int>(kHumanoidJoints[i].parent)].Get();
        EXPECT_EQ(joint->Parent(), expectedParent) << kHumanoidJoints[i].name;
        EXPECT_FALSE(joint->GetSceneObject()->GetComponent<MeshRenderer>()) << "parts hang below the joints";
    }
    EXPECT_EQ(controller->CurrentStateName(), "Idle");
    for (const PoseEntry& pose : poses.poses) EXPECT_TRUE(controller->HasState(pose.state)) << pose.state;
    EXPECT_EQ(controller->StateNames().size(), poses.states.size());
    EXPECT_THROW(BuildMannequin(world.GetScene(), roster.front(), poses, kit, nullptr, "Sleep"), ContentError);
}

TEST_F(MannequinTest, StandsOnTheFloorAtItsHeightAtEveryDetail) {
    for (MannequinDetail detail : {MannequinDetail::Full, MannequinDetail::Crowd, MannequinDetail::Far}) {
        MannequinKit levelKit(detail);
        for (const MannequinSpec& figure : roster) {
            SceneObject* root = BuildMannequin(world.GetScene(), figure, poses, levelKit);
            world.Step();  // the Idle pose at its start
            const auto [low, high] = VerticalExtent(*root);
            EXPECT_NEAR(low, 0.0f, 0.02f) << figure.name << "'s soles, detail " << static_cast<int>(detail);
            EXPECT_NEAR(high, figure.height, 0.05f * figure.height) << figure.name << "'s top, detail " << static_cast<int>(detail);
            Destroy(root);
        }
    }
}

TEST_F(MannequinTest, CoarserDetailsStayWithinTheirTriangleBudgets) {
    // The line-up benchmark counts on these: the software rasteriser pays per triangle.
    struct Level {
        MannequinDetail detail;
        int most;
    } levels[] = {{MannequinDetail::Crowd, 600}, {MannequinDetail::Far, 350}};
    for (const Level& level : levels) {
        MannequinKit levelKit(level.detail);
        for (const MannequinSpec& figure : roster) {
            int triangles = 0;
            for (MeshRenderer* part : BuildMannequin(world.GetScene(), figure, poses, levelKit)->GetComponentsInChildren<MeshRenderer>()) {
                triangles += part->GetMesh()->TriangleCount();
            }
            EXPECT_LE(triangles, level.most) << figure.name << " at detail " << static_cast<int>(level.detail);
        }
    }
    struct Size {
        float pixels;
        MannequinDetail detail;
    } sizes[] = {{1500, MannequinDetail::Full}, {600, MannequinDetail::Full}, {599, MannequinDetail::Crowd},
                 {320, MannequinDetail::Crowd}, {319, MannequinDetail::Far}, {10, MannequinDetail::Far}};
    for (const Size& size : sizes) EXPECT_EQ(PickDetail(size.pixels), size.detail) << size.pixels;
}

// Positions in the model's own space: it faces +Z, +X is its right.
struct Body {
    const MannequinSpec& figure;
    const AnimationController& controller;
    glm::vec3 At(HumanoidJoint joint) const {
        return controller.Joints()[static_cast<int>(joint)]->Position();
    }
    // The middle of the hand part, a little past the wrist joint.
    glm::vec3 Hand(HumanoidJoint wrist) const {
        return controller.Joints()[static_cast<int>(wrist)]->TransformPoint({0.0f, -0.042f * figure.height, 0.0f});
    }
    // The chin: the front of the jaw, below the head's middle.
    glm::vec3 Chin() const {
        return controller.Joints()[static_cast<int>(HumanoidJoint::Head)]->TransformPoint({0.0f, 0.0f, 0.06f * figure.height});
    }
};

TEST_F(MannequinTest, EveryKeyPoseLooksLikeItsName) {
    using J = HumanoidJoint;
    const std::map<std::string, std::function<void(const Body&, float)>> checks{
        {"ArmsUp", [](const Body& b, float h) {
             EXPECT_GT(b.At(J::HandL).y, b.At(J::Head).y + 0.1f * h);
             EXPECT_GT(b.At(J::HandR).y, b.At(J::Head).y + 0.1f * h);
         }},
        {"HandsOnHips", [](const Body& b, float h) {
             for (J hand : {J::HandL, J::HandR}) {
                 EXPECT_NEAR(b.At(hand).y, b.At(J::Pelvis).y, 0.1f * h);
                 EXPECT_LT(std::abs(b.At(hand).x), 0.17f * h) << "at the side of the body";
             }
             EXPECT_GT(std::abs(b.At(J::LowerArmL).x), std::abs(b.At(J::HandL).x) + 0.05f * h) << "elbows out";
         }},
        {"Jump", [](const Body& b, float h) {
             EXPECT_GT(std::min(b.At(J::FootL).y, b.At(J::FootR).y), 0.04f * h + 0.1f) << "off the ground";
             EXPECT_GT(b.At(J::FootR).x - b.At(J::FootL).x, 0.3f * h) << "legs apart";
             EXPECT_GT(b.At(J::HandR).x - b.At(J::HandL).x, 0.6f * h) << "arms spread";
         }},
        {"Turn", [](const Body& b, float h) {
             const Transform& chest = *b.controller.Joints()[static_cast<int>(J::Chest)];
             EXPECT_LT(chest.Forward().z, -0.5f) << "the back turned to the front";
             EXPECT_GT(b.controller.Joints()[static_cast<int>(J::Head)]->Forward().z, -0.2f) << "looking back over the shoulder";
         }},
        {"Wave", [](const Body& b, float h) {
             EXPECT_GT(b.At(J::HandR).y, b.At(J::Head).y);
             EXPECT_LT(b.At(J::HandL).y, b.At(J::Pelvis).y);
         }},
        {"Point", [](const Body& b, float h) {
             EXPECT_GT(b.At(J::HandR).x, 0.33f * h) << "arm reaching out to the side";
             EXPECT_GT(b.At(J::HandR).y, b.At(J::UpperArmR).y);
             EXPECT_NEAR(b.At(J::HandL).y, b.At(J::Pelvis).y, 0.12f * h) << "other hand on the hip";
         }},
        {"Thinker", [](const Body& b, float h) {
             EXPECT_LT(glm::distance(b.Hand(J::HandR), b.Chin()), 0.07f * h) << "hand at the chin";
             EXPECT_GT(b.At(J::HandL).z, 0.05f * h) << "other arm across the front";
         }},
        {"Squat", [](const Body& b, float h) {
             EXPECT_LT(b.At(J::Pelvis).y, 0.65f * 0.535f * h);
             EXPECT_GT(b.At(J::LowerLegL).z - b.At(J::Pelvis).z, 0.2f * h) << "thighs level, knees forward";
         }},
    };
    for (const MannequinSpec& figure : roster) {
        SceneObject* root = Build(figure);
        auto* controller = root->GetComponent<AnimationController>();
        world.Step();
        const float ankleRest = controller->Joints()[static_cast<int>(J::FootL)]->Position().y;
        for (const PoseEntry& pose : poses.poses) {
            const auto check = checks.find(pose.state);
            ASSERT_NE(check, checks.end()) << "no check for " << pose.state;
            controller->Play(pose.state, 0, 0.005f * static_cast<float>(pose.windows[0].start + pose.windows[0].end));
            world.Step();
            SCOPED_TRACE(figure.name + " in " + pose.state);
            check->second(Body{figure, *controller}, figure.height);
            if (pose.state != "Jump") {
                const float foot = std::min(controller->Joints()[static_cast<int>(J::FootL)]->Position().y,
                                            controller->Joints()[static_cast<int>(J::FootR)]->Position().y);
                EXPECT_NEAR(foot, ankleRest, 0.025f * figure.height) << "feet stay on the floor";
            }
        }
        Destroy(root);
    }
}

TEST_F(MannequinTest, ATemplateCloneDrivesItsOwnBody) {
    SceneObject* source = BuildMannequin(world.Templates(), roster.front(), poses, kit);
    SceneObject* copy = Instantiate(*source);
    auto* controller = copy->GetComponent<AnimationController>();
    controller->Play("ArmsUp", 0, 0.5f);
    controller->Speed(0.0f);
    world.Step();
    const glm::vec3 hand = controller->Joints()[static_cast<int>(HumanoidJoint::HandL)]->Position();
    EXPECT_GT(hand.y, roster.front().height * 0.9f);
    auto* sourceController = source->GetComponent<AnimationController>();
    EXPECT_LT(sourceController->Joints()[static_cast<int>(HumanoidJoint::HandL)]->Position().y, 1.0f)
        << "the template is never evaluated";
    EXPECT_EQ(copy->GetComponentsInChildren<MeshRenderer>().size(), source->GetComponentsInChildren<MeshRenderer>(true).size());
}

}  // namespace
}  // namespace engine::test
