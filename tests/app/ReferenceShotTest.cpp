#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/studio/ShotRegion.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "game/casting/CastingContent.h"
#include "game/casting/PhotographService.h"
#include "tests/app/CameraStagesFixture.h"

namespace Corvane::Covertake::App::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

void ForEachInTree(engine::SceneObject* object, const std::function<void(engine::SceneObject&)>& visit) {
    visit(*object);
    for (engine::Transform* child : object->GetTransform().Children()) ForEachInTree(child->GetSceneObject(), visit);
}

int CountInScene(engine::Scene& scene, const std::function<bool(engine::SceneObject&)>& match) {
    int count = 0;
    for (engine::Transform* root : scene.Roots()) {
        ForEachInTree(root->GetSceneObject(), [&](engine::SceneObject& object) { count += match(object) ? 1 : 0; });
    }
    return count;
}

// Blue minus red, 0..255 units: the Sky backdrop is far above 0, the initial grey near 0.
int Blueness(engine::Color32 c) { return static_cast<int>(c.b) - static_cast<int>(c.r); }

// The camera stages on a real renderer, with a mannequin from the roster standing at the origin and
// a photograph service whose record has no pose (it only freezes the model).
class ReferenceShot : public ::testing::Test {
protected:
    ReferenceShot() : _set(std::make_unique<CameraStagesWorld>(engine::test::TestWorldOptions{.screenWidth = kWidth, .screenHeight = kHeight})), set(*_set) {
        context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
        renderer = std::make_unique<engine::Renderer>(set.world.GetWorld(), *context);
        casting = std::make_unique<CastingContent>(LoadCastingContent(std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content", set.world.Templates()));
        model = engine::Instantiate(*casting->roster.AllModels()[0]);
        model->GetTransform().Position({0.0f, 0.0f, 0.0f});
        engine::SceneObject* photographObject = set.ui.Object("PhotographService");
        photographObject->SetActive(false);
        photograph = photographObject->AddComponent<PhotographService>();
        photograph->Initialize(PhotographLevelData());
        set.world.Step();
    }
    ~ReferenceShot() override {
        // The renderer and the world go while the GL context is still there.
        engine::RenderTarget::Active(nullptr);
        renderer.reset();
        _set.reset();
        casting.reset();
        context.reset();
    }

    engine::Task<std::shared_ptr<engine::Picture>> Capture() {
        return set.stages.referenceShot->CaptureScreenShotWithPose(set.stages.zoom, photograph, set.stages.background, set.rig,
                                                                  model, set.stages.backdrop);
    }
    engine::Ref<BackgroundModel> Backdrop(const char* name) { return set.stages.palette->Find(name)->model; }
    int ModelCount() {
        return CountInScene(set.world.GetScene(), [](engine::SceneObject& o) { return o.GetComponent<ShootingModel>() != nullptr; });
    }
    int BackdropCount() {
        return CountInScene(set.world.GetScene(), [](engine::SceneObject& o) { return o.GetComponent<BG>() != nullptr; });
    }

    std::unique_ptr<CameraStagesWorld> _set;
    CameraStagesWorld& set;
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<CastingContent> casting;
    ShootingModel* model = nullptr;
    PhotographService* photograph = nullptr;
};

// The reference picture shows the level's backdrop colour and framing; the screen keeps showing the
// scene's backdrop in its initial colour on every frame of the capture (no ghost of the copies).
TEST_F(ReferenceShot, PictureShowsTheRightBackdropAndFramingWhileTheScreenDoesNot) {
    set.stages.zoom->Initialize(ZoomData(200, 100, false, ZoomData::ZoomLevel::Head));
    set.stages.background->Initialize(BackgroundData(200, 100, Backdrop("Sky")));
    const int modelsBefore = ModelCount();

    auto task = Capture();
    EXPECT_TRUE(set.stages.referenceShot->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(ModelCount(), modelsBefore + 1);
    int frames = 0;
    while (!task.IsDone() && frames < 10) {
        set.world.Step();
        ++frames;
        const engine::ScreenImage screen = renderer->ReadScreen();
        EXPECT_LT(std::abs(Blueness(screen.Pixel(kWidth / 8, kHeight * 7 / 8))), 20) << "frame " << frames;
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_GE(frames, 2);
    const std::shared_ptr<engine::Picture> picture = task.Result();
    ASSERT_NE(picture, nullptr);
    const auto& texture = *picture->Texture();
    EXPECT_EQ(texture.Width(), static_cast<int>(kWidth * 0.65f));
    // The top corners are backdrop, in the level's colour.
    EXPECT_GT(Blueness(texture.GetPixel(4, texture.Height() - 5)), 60);
    EXPECT_GT(Blueness(texture.GetPixel(texture.Width() - 5, texture.Height() - 5)), 60);
    // The head framing: the head fills the middle of the picture and the body the bottom middle.
    EXPECT_LT(Blueness(texture.GetPixel(texture.Width() / 2, texture.Height() / 2)), 30);
    EXPECT_LT(Blueness(texture.GetPixel(texture.Width() / 2, 6)), 30);
    // The head framing, fitted to the posed copy: the authored direction, near the authored head shot.
    const ZoomFraming& head = set.stages.framings.framings[2];
    EXPECT_LT(engine::AngleBetween(set.stages.referenceCamera->GetTransform().Rotation(), head.rotation), 1e-3f);
    EXPECT_LT(glm::distance(set.stages.referenceCamera->GetTransform().Position(), head.position), 0.5f);
    // The picture is the capture's shot region, in the photo's portrait shape.
    EXPECT_NEAR(picture->Rect().width / picture->Rect().height, kPhotoAspect, 0.02f);
    EXPECT_EQ(set.stages.referenceCamera->CullingMask(), engine::Layers::Mask(set.stages.referenceLayer));
    EXPECT_EQ(set.stages.referenceCamera->Depth(), set.camera->Depth() - 1.0f);

    // No copy stays, the service is off, the scene keeps its own backdrop colour.
    EXPECT_FALSE(set.stages.referenceShot->GetSceneObject()->ActiveSelf());
    set.world.Step();
    EXPECT_EQ(ModelCount(), modelsBefore);
    EXPECT_EQ(BackdropCount(), 1);
    EXPECT_EQ(set.stages.backdrop->Material()->MainColor(), set.stages.palette->initialColor);
    EXPECT_LT(std::abs(Blueness(renderer->ReadScreen().Pixel(kWidth / 8, kHeight * 7 / 8))), 20);
}

TEST_F(ReferenceShot, DisabledBackgroundKeepsTheSceneBackdropsCurrentMaterial) {
    set.stages.zoom->Initialize(ZoomData(200, 100, false, ZoomData::ZoomLevel::FullHeight));
    set.stages.background->Initialize(BackgroundData());
    set.stages.backdrop->Material(Backdrop("Coral")->Background().BackgroundMaterial);
    auto task = Capture();
    ASSERT_GE(set.world.StepUntilDone(task, 10), 0);
    const std::shared_ptr<engine::Picture> picture = task.Result();
    const auto& texture = *picture->Texture();
    const engine::Color32 corner = texture.GetPixel(4, texture.Height() - 5);
    EXPECT_GT(static_cast<int>(corner.r) - static_cast<int>(corner.b), 60) << "coral, not the level's colour";
}

TEST_F(ReferenceShot, AutomaticZoomKeepsTheRigsPose) {
    const glm::vec3 position{0.4f, 1.2f, -4.0f};
    set.rig->SmoothDamp()->TargetPosition(position);
    set.camera->GetTransform().Position(position);
    set.stages.zoom->Initialize(ZoomData(200, 100, true, ZoomData::ZoomLevel::Head));
    set.stages.background->Initialize(BackgroundData(200, 100, Backdrop("Mint")));
    auto task = Capture();
    EXPECT_TRUE(engine::Equal(set.stages.referenceCamera->GetTransform().Position(), position));
    EXPECT_LT(engine::AngleBetween(set.stages.referenceCamera->GetTransform().Rotation(), set.camera->GetTransform().Rotation()), 1e-3f);
    ASSERT_GE(set.world.StepUntilDone(task, 10), 0);
}

// Every descendant of the copies is on the reference layer; the scene's model and backdrop keep theirs.
TEST_F(ReferenceShot, CopiesAndAllTheirDescendantsMoveToTheReferenceLayer) {
    set.stages.zoom->Initialize(ZoomData(200, 100, false, ZoomData::ZoomLevel::Waist));
    set.stages.background->Initialize(BackgroundData(200, 100, Backdrop("Sky")));
    int originalParts = 0;
    ForEachInTree(model->GetSceneObject(), [&](engine::SceneObject& o) {
        ++originalParts;
        o.Layer(3);  // a layer of the model's own, to see that it stays
    });
    ASSERT_GT(originalParts, 5) << "the mannequin has a skeleton and meshes below its root";

    auto task = Capture();
    int copyParts = 0, copies = 0;
    for (engine::Transform* root : set.world.GetScene().Roots()) {
        engine::SceneObject* object = root->GetSceneObject();
        if (object == model->GetSceneObject() || !object->GetComponent<ShootingModel>()) continue;
        ++copies;
        ForEachInTree(object, [&](engine::SceneObject& o) {
            ++copyParts;
            EXPECT_EQ(o.Layer(), set.stages.referenceLayer) << o.Path();
        });
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(copyParts, originalParts);
    ForEachInTree(model->GetSceneObject(), [&](engine::SceneObject& o) { EXPECT_EQ(o.Layer(), 3) << o.Path(); });
    EXPECT_EQ(set.stages.backdrop->GetSceneObject()->Layer(), 0);
    ASSERT_GE(set.world.StepUntilDone(task, 10), 0);
}

TEST(SetLayerRecursively, MovesATreeParentFirstAndIgnoresNone) {
    engine::test::TestWorld world;
    engine::SceneObject* root = world.Create("Root");
    engine::SceneObject* child = world.Create("Child", &root->GetTransform());
    engine::SceneObject* grandChild = world.Create("GrandChild", &child->GetTransform());
    engine::SceneObject* sibling = world.Create("Sibling", &root->GetTransform());
    engine::SceneObject* outside = world.Create("Outside");
    EXPECT_NO_THROW(ReferenceScreenshotService::SetLayerRecursively(nullptr, 9));
    ReferenceScreenshotService::SetLayerRecursively(root, 9);
    for (engine::SceneObject* o : {root, child, grandChild, sibling}) EXPECT_EQ(o->Layer(), 9) << o->Name();
    EXPECT_EQ(outside->Layer(), 0);
}

// The copies are never drawn to the screen: every camera but the reference camera leaves the layer out.
TEST_F(ReferenceShot, NoScreenCameraDrawsTheReferenceLayer) {
    const std::uint32_t layerBit = engine::Layers::Mask(set.stages.referenceLayer);
    int cameras = 0;
    for (engine::Transform* root : set.world.GetScene().Roots()) {
        ForEachInTree(root->GetSceneObject(), [&](engine::SceneObject& o) {
            auto* camera = o.GetComponent<engine::Camera>();
            if (!camera || camera == set.stages.referenceCamera.Get()) return;
            ++cameras;
            EXPECT_EQ(camera->CullingMask() & layerBit, 0u) << o.Path();
        });
    }
    EXPECT_GE(cameras, 1);
}

TEST_F(ReferenceShot, AnUnknownLayerFailsTheOperation) {
    set.stages.zoom->Initialize(ZoomData(200, 100, false, ZoomData::ZoomLevel::Waist));
    set.stages.background->Initialize(BackgroundData(200, 100, Backdrop("Sky")));
    auto& shot = *set.stages.referenceShot;
    auto settings = shot.Settings();
    settings._layerName = "NoSuchLayer";
    shot.Configure(settings);
    auto task = Capture();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), std::invalid_argument);
}

}  // namespace
}  // namespace Corvane::Covertake::App::test
