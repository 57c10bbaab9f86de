#include <gtest/gtest.h>

#include <functional>

#include "app/SceneRegistry.h"
#include "app/scenes/CameraStagesShowcase.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/platform/PersistentStore.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "tests/app/CameraStagesFixture.h"

namespace Corvane::Covertake::App::test {
namespace {

void ForEachInTree(engine::SceneObject* object, const std::function<void(engine::SceneObject&)>& visit) {
    visit(*object);
    for (engine::Transform* child : object->GetTransform().Children()) ForEachInTree(child->GetSceneObject(), visit);
}

TEST(CameraStagesBuilder, LeavesNoRequiredReferenceUnset) {
    CameraStagesWorld set;
    for (const engine::UnsetReference& unset : engine::FindUnsetReferences(set.world.GetScene())) ADD_FAILURE() << unset.Describe();
    for (const engine::UnsetReference& unset : engine::FindUnsetReferences(set.world.Templates())) ADD_FAILURE() << unset.Describe();
    EXPECT_FALSE(set.stages.zoom->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(set.stages.background->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(set.stages.referenceShot->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(set.stages.referenceCamera->GetTransform().IsChildOf(set.stages.referenceShot->GetTransform()))
        << "the capture camera switches on and off with its service";
    EXPECT_EQ(engine::Layers::NameToLayer(kReferenceLayerName), set.stages.referenceLayer);
    EXPECT_EQ(set.stages.backdrop->Material()->MainColor(), set.stages.palette->initialColor);
}

// The showcase plays whole rounds through the real controls, never touches the player's store, and
// none of its screen cameras draws the reference layer.
TEST(CameraStagesShowcase, PlaysRoundsWithItsOwnStore) {
    auto ownedWorld = std::make_unique<engine::test::TestWorld>(engine::test::TestWorldOptions{.screenWidth = 270, .screenHeight = 480});
    engine::test::TestWorld& world = *ownedWorld;
    auto gl = engine::GlContext::Create({.headless = true, .width = 270, .height = 480, .vsync = false});
    auto renderer = std::make_unique<engine::Renderer>(world.GetWorld(), *gl);
    world.Store().SetInt("BackgroundService_showedtutorialsCount", 0);
    SceneContext context{world.GetWorld(), 270, 480, gl.get(), renderer.get(),
                         std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content", {}, {}, false};
    world.GetScene().BeginLoad();
    std::unique_ptr<CameraStagesScene> scene = BuildCameraStagesShowcase(context);
    world.GetScene().EndLoad();

    const std::uint32_t layerBit = engine::Layers::Mask(scene->stages.referenceLayer);
    for (engine::Transform* root : world.GetScene().Roots()) {
        ForEachInTree(root->GetSceneObject(), [&](engine::SceneObject& o) {
            auto* camera = o.GetComponent<engine::Camera>();
            if (camera && camera != scene->stages.referenceCamera.Get()) {
                EXPECT_EQ(camera->CullingMask() & layerBit, 0u) << o.Path();
            }
        });
    }

    ASSERT_GE(world.StepUntil([&] { return scene->director->Rounds() >= 2; }, 1200), 0) << "two rounds play through";
    EXPECT_EQ(scene->store.GetInt("BackgroundService_showedtutorialsCount", 0), 2);
    EXPECT_EQ(world.Store().GetInt("BackgroundService_showedtutorialsCount", 0), 0);
    EXPECT_EQ(world.Logs().CountErrors(), 0);
    // The scene, the renderer and the world go while the GL context is still there.
    scene.reset();
    renderer.reset();
    ownedWorld.reset();
}

}  // namespace
}  // namespace Corvane::Covertake::App::test
