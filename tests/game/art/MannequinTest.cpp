#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/AnimationController.h"
#include "game/art/Mannequin.h"
#include "engine/content/ContentError.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

using namespace engine;
using engine::test::TestWorld;

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

class MannequinTest : public ::testing::Test {
protected:
    SceneObject* Build(const MannequinSpec& figure) { return BuildMannequin(world.GetScene(), figure, clips, kit); }

    // Lowest and highest world y of the drawn parts (corners of each part's scaled mesh bounds).
    static std::pair<float, float> VerticalExtent(const SceneObject& root) {
        float low = 1e9f, high = -1e9f;
        for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
            const Bounds b = renderer->Mesh()->Bounds();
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
    ClipLibrary clips = LoadClipLibrary(ContentDir() / "poses.json");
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
    for (const auto& clip : clips.clips) EXPECT_TRUE(controller->HasState(clip->Name())) << clip->Name();
    EXPECT_EQ(controller->StateNames().size(), clips.clips.size());
    EXPECT_THROW(BuildMannequin(world.GetScene(), roster.front(), clips, kit, nullptr, "Sleep"), ContentError);
}

TEST_F(MannequinTest, StandsOnTheFloorAtItsHeightAtEveryDetail) {
    for (MannequinDetail detail : {MannequinDetail::Full, MannequinDetail::Crowd, MannequinDetail::Far}) {
        MannequinKit levelKit(detail);
        for (const MannequinSpec& figure : roster) {
            SceneObject* root = BuildMannequin(world.GetScene(), figure, clips, levelKit);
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
            for (MeshRenderer* part : BuildMannequin(world.GetScene(), figure, clips, levelKit)->GetComponentsInChildren<MeshRenderer>()) {
                triangles += part->Mesh()->TriangleCount();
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

TEST_F(MannequinTest, ATemplateCloneDrivesItsOwnBody) {
    SceneObject* source = BuildMannequin(world.Templates(), roster.front(), clips, kit);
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
    EXPECT_EQ(copy->GetComponentsInChildren<MeshRenderer>().size(),
              source->GetComponentsInChildren<MeshRenderer>(InactiveObjects::Include).size());
}

}  // namespace
}  // namespace Corvane::Covertake
