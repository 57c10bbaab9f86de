#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "app/scenes/MannequinShowcase.h"
#include "engine/anim/AnimationController.h"
#include "engine/content/ContentError.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

using namespace engine;
using engine::test::TestWorld;
using engine::test::TestWorldOptions;

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

int Triangles(const SceneObject& model) {
    int triangles = 0;
    for (MeshRenderer* part : model.GetComponentsInChildren<MeshRenderer>()) triangles += part->Mesh()->TriangleCount();
    return triangles;
}

TEST(MannequinShowcaseTest, LinesUpTheRosterFacingTheCameraAndStrikesTheKeyPosesOnCue) {
    TestWorld world{TestWorldOptions{.fixedStep = 1.0 / 60.0}};
    const ClipLibrary clips = LoadClipLibrary(ContentDir() / "poses.json");
    // Every state but Idle, each with its own key time.
    std::vector<ShowcasePose> poses;
    for (const auto& clip : clips.clips) {
        if (clip->Name() != "Idle") poses.push_back({clip->Name(), 0.15f + 0.1f * static_cast<float>(poses.size())});
    }
    ASSERT_GE(poses.size(), 6u);
    const std::vector<MannequinSpec> roster = LoadRoster(ContentDir() / "roster.json");
    for (int count : {8, 20}) {
        ShowcaseOptions options;
        options.count = count;
        options.cueSeconds = 2.0f;
        const Showcase show = BuildMannequinShowcase(world.GetScene(), roster, clips, poses, options);
        ASSERT_EQ(show.models.size(), static_cast<std::size_t>(count));
        ASSERT_NE(show.camera, nullptr);
        const Transform& camera = show.camera->GetTransform();
        std::set<std::string> states;
        for (std::size_t i = 0; i < show.models.size(); ++i) {
            const Transform& model = show.models[i]->GetTransform();
            EXPECT_EQ(show.models[i]->Name(), roster[i % roster.size()].name);
            const glm::vec3 toCamera = glm::normalize(glm::vec3(camera.Position().x, 0, camera.Position().z) -
                                                      glm::vec3(model.Position().x, 0, model.Position().z));
            EXPECT_GT(glm::dot(model.Forward(), toCamera), 0.9f) << "model " << i << " faces the camera";
            const glm::vec3 seen = show.camera->WorldToScreenPoint(model.Position() + glm::vec3(0, 1, 0));
            EXPECT_GT(seen.z, 0.0f);
        }
        // A step of 1/60 s: the cue falls on frame 120 (the first frame enters the states).
        world.Step(121);
        for (std::size_t i = 0; i < show.models.size(); ++i) {
            const auto* controller = show.models[i]->GetComponent<AnimationController>();
            const ShowcasePose& pose = poses[i % poses.size()];
            EXPECT_EQ(controller->CurrentStateName(), pose.state);
            states.insert(controller->CurrentStateName());
            const float time = controller->CurrentStateSample().normalizedTime;
            EXPECT_NEAR(time - std::floor(time), pose.keyTime, 0.01f) << pose.state << " on cue";
        }
        EXPECT_EQ(states.size(), std::min<std::size_t>(count, poses.size())) << "a different pose each";
        // Nearer rows are drawn at least as finely as the rows behind them.
        EXPECT_GE(Triangles(*show.models.front()), Triangles(*show.models.back()));
        Destroy(show.set);
        world.Step();
    }
    const ShowcasePose unknown[] = {{"Cartwheel", 0.5f}};
    EXPECT_THROW(BuildMannequinShowcase(world.GetScene(), roster, clips, unknown, {}), ContentError);
}

}  // namespace
}  // namespace Corvane::Covertake::App
