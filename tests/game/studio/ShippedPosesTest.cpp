#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "game/art/Mannequin.h"
#include "game/art/Roster.h"
#include "engine/math/Quaternion.h"
#include "game/studio/PoseEntry.h"
#include "tests/support/TestWorld.h"

// The shipped poses: key poses that read as their names on every model, loop from the Idle stance and
// differ clearly from each other.
namespace Corvane::Covertake {
namespace {

using namespace engine;

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

class ShippedPosesTest : public ::testing::Test {
protected:
    test::TestWorld world;
    ClipLibrary clips = LoadClipLibrary(ContentDir() / "poses.json");
    std::vector<PoseEntry> poses = LoadPoseEntries(ContentDir() / "poses.json", clips);
    std::vector<MannequinSpec> roster = LoadRoster(ContentDir() / "roster.json");
    MannequinKit kit;
};

// The joint's rotation in the state at a loop time (rest when the state does not move it).
glm::quat JointAt(const AnimationClip& clip, std::string_view joint, double time) {
    const int channel = clip.FindChannel(joint);
    return channel < 0 ? IdentityRotation() : clip.SampleRotation(channel, time);
}

TEST_F(ShippedPosesTest, EnoughDistinctKeyPosesThatLoopFromTheIdleStance) {
    const auto idle = clips.FindClip("Idle");
    ASSERT_TRUE(idle);
    ASSERT_GE(poses.size(), 6u);
    for (const PoseEntry& pose : poses) {
        const auto clip = clips.FindClip(pose.state);
        ASSERT_TRUE(clip) << pose.state;
        EXPECT_NE(pose.state, "Idle");
        EXPECT_TRUE(std::filesystem::exists(ContentDir() / pose.picture)) << pose.picture;
        float strongest = 0.0f;
        for (const auto& joint : kHumanoidJoints) {
            // A trigger cuts from Idle into the pose at time 0 and the pose repeats from its own end, so
            // both ends meet Idle's first stance.
            EXPECT_LT(AngleBetween(JointAt(*clip, joint.name, 0.0), JointAt(*idle, joint.name, 0.0)), 0.5f)
                << pose.state << " starts away from the Idle stance at " << joint.name;
            EXPECT_LT(AngleBetween(JointAt(*clip, joint.name, 0.999), JointAt(*clip, joint.name, 0.0)), 0.5f)
                << pose.state << " pops at the loop's end at " << joint.name;
            strongest = std::max(strongest, AngleBetween(JointAt(*clip, joint.name, pose.KeyPoseTime()),
                                                          JointAt(*idle, joint.name, 0.0)));
        }
        EXPECT_GT(strongest, 60.0f) << pose.state << "'s key pose is too close to standing still";
    }
    // Every two key poses differ clearly somewhere.
    for (std::size_t a = 0; a < poses.size(); ++a) {
        for (std::size_t b = a + 1; b < poses.size(); ++b) {
            const auto& pa = poses[a];
            const auto& pb = poses[b];
            float difference = 0.0f;
            for (const auto& joint : kHumanoidJoints) {
                difference = std::max(difference,
                                      AngleBetween(JointAt(*clips.FindClip(pa.state), joint.name, pa.KeyPoseTime()),
                                                   JointAt(*clips.FindClip(pb.state), joint.name, pb.KeyPoseTime())));
            }
            EXPECT_GT(difference, 40.0f) << pa.state << " and " << pb.state << " look alike";
        }
    }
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

TEST_F(ShippedPosesTest, EveryKeyPoseLooksLikeItsName) {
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
        SceneObject* root = BuildMannequin(world.GetScene(), figure, clips, kit);
        auto* controller = root->GetComponent<AnimationController>();
        world.Step();
        const float ankleRest = controller->Joints()[static_cast<int>(J::FootL)]->Position().y;
        for (const PoseEntry& pose : poses) {
            const auto check = checks.find(pose.state);
            ASSERT_NE(check, checks.end()) << "no check for " << pose.state;
            controller->Play(pose.state, 0, pose.KeyPoseTime());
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

}  // namespace
}  // namespace Corvane::Covertake
