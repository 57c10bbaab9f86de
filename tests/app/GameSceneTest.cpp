// The game scene as the app builds it, headless with a real renderer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game/GameScene.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

std::filesystem::path SourceDir() { return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path(); }

class GameSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    GameSceneTest()
        : world(std::make_unique<engine::test::TestWorld>(
              engine::test::TestWorldOptions{.screenWidth = kWidth, .screenHeight = kHeight})),
          gl(engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false})),
          renderer(std::make_unique<engine::Renderer>(world->GetWorld(), *gl)) {
        renderer->UiOverlay(std::make_shared<engine::UiRenderer>(world->GetWorld()));
        SceneContext context{world->GetWorld(), kWidth, kHeight, gl.get(), renderer.get(), SourceDir() / "content",
                             SourceDir() / "assets"};
        world->GetScene().BeginLoad();
        scene = BuildGameScene(context);
        world->GetScene().EndLoad();
    }
    ~GameSceneTest() override {
        scene.reset();
        engine::RenderTarget::Active(nullptr);
        renderer.reset();
        world.reset();
        gl.reset();
    }

    std::unique_ptr<engine::test::TestWorld> world;
    std::unique_ptr<engine::GlContext> gl;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<GameScene> scene;
};

// The bar's icons are made while the briefing hides the bar. The bar must keep knowing them once it is
// shown: a bar created only then would forget them, leave them on screen for good and never mark the
// stage under way.
TEST_F(GameSceneTest, TheProgressBarKeepsTheIconsOfTheLevelItShowsAfterTheBriefing) {
    world->Step(30);
    ASSERT_FALSE(scene->mainView->GetSceneObject()->ActiveSelf()) << "the bar is hidden during the briefing";
    const int icons = scene->mainView->ElementCount();
    ASSERT_GT(icons, 0);

    world->Pointer().Tap({kWidth * 0.5f, kHeight * 0.5f});
    world->Step(40);
    ASSERT_TRUE(scene->mainView->GetSceneObject()->ActiveInHierarchy()) << "the briefing did not end on a tap";
    EXPECT_EQ(scene->mainView->ElementCount(), icons);
    engine::Transform& content = *scene->mainView->Settings()._contentTransform;
    EXPECT_EQ(content.ChildCount(), icons);
}

}  // namespace
}  // namespace Corvane::Covertake::App
