#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "game/studio/CameraScrenCapture.h"
#include "tests/support/TestWorld.h"

namespace {

using Stagecraft::Common::CameraScrenCapture;
using engine::Color32;
using engine::RenderTarget;
using engine::Texture2D;

// A headless screen of the given size with a real renderer, a camera looking at a red square that
// fills the middle of its view, and the capture component on the camera.
class Capture : public ::testing::Test {
protected:
    void Open(int width, int height) {
        _world = std::make_unique<engine::test::TestWorld>(
            engine::test::TestWorldOptions{.screenWidth = width, .screenHeight = height});
        _context = engine::GlContext::Create({.headless = true, .width = width, .height = height, .vsync = false});
        _renderer = std::make_unique<engine::Renderer>(_world->GetWorld(), *_context);

        engine::SceneObject* quad = _world->Create("Red Square");
        quad->GetTransform().Rotation(engine::FromToRotation({0, 1, 0}, {0, 0, -1}));
        quad->GetTransform().LocalScale(glm::vec3(2.0f));
        auto* renderer = quad->AddComponent<engine::MeshRenderer>();
        renderer->Mesh(engine::Mesh::Plane());
        renderer->SharedMaterial(engine::Material::Create(engine::ShaderKind::Unlit, engine::Color::kRed));

        _world->GetScene().BeginLoad();
        engine::SceneObject* object = _world->Create("Capture Camera");
        object->GetTransform().Position({0, 0, -5});
        camera = object->AddComponent<engine::Camera>();
        camera->BackgroundColor(engine::Color::kBlue);
        engine::SceneObject* hackObject = _world->Create("Hack Camera");
        hack = hackObject->AddComponent<engine::Camera>();
        hack->Depth(-10.0f);
        capture = object->AddComponent<CameraScrenCapture>();
        capture->Configure({hack});
        _world->GetScene().EndLoad();
    }
    void TearDown() override {
        RenderTarget::Active(nullptr);
        _renderer.reset();
        _world.reset();
        _context.reset();
    }
    engine::test::TestWorld& World() { return *_world; }
    engine::Renderer& Renderer() { return *_renderer; }

    engine::Camera* camera = nullptr;
    engine::Camera* hack = nullptr;
    CameraScrenCapture* capture = nullptr;

private:
    std::unique_ptr<engine::test::TestWorld> _world;
    std::unique_ptr<engine::GlContext> _context;
    std::unique_ptr<engine::Renderer> _renderer;
};

struct SizeCase {
    int screenWidth, screenHeight;
    int width, height;
};
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.screenWidth << "x" << c.screenHeight << " screen, " << c.width << "x" << c.height << " target";
}

class CaptureSize : public Capture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CaptureSize, TargetIsSixtyFivePercentOfTheScreenTruncatedInSinglePrecision) {
    const SizeCase c = GetParam();
    Open(c.screenWidth, c.screenHeight);
    auto task = capture->CaptureTextureAsyncV1();
    ASSERT_TRUE(camera->TargetTexture());
    EXPECT_EQ(camera->TargetTexture()->Width(), c.width);
    EXPECT_EQ(camera->TargetTexture()->Height(), c.height);
    EXPECT_EQ(camera->TargetTexture()->DepthBits(), 24);  // 20 requested
    ASSERT_GE(World().StepUntilDone(task, 5), 0);
    std::shared_ptr<Texture2D> texture = task.Result();
    EXPECT_EQ(texture->Width(), c.width);
    EXPECT_EQ(texture->Height(), c.height);
    EXPECT_EQ(texture->Format(), engine::TextureFormat::DXT5);
    EXPECT_TRUE(texture->HasMipmaps());
    // What the camera saw: red in the middle, the blue clear colour in the corner.
    const Color32 middle = texture->GetPixel(c.width / 2, c.height / 2);
    EXPECT_GT(middle.r, 240);
    EXPECT_LT(middle.b, 16);
    EXPECT_GT(texture->GetPixel(1, 1).b, 240);

    auto picture = CameraScrenCapture::TextureToSprite(texture);
    EXPECT_EQ(picture->Texture(), texture);
    EXPECT_FLOAT_EQ(picture->WorldSize().x, c.width / 100.0f);
    EXPECT_FLOAT_EQ(picture->WorldSize().y, c.height / 100.0f);
    EXPECT_EQ(picture->Pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(picture->WorldBounds().x, -c.width / 200.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptureSize,
                         ::testing::Values(SizeCase{1080, 1920, 702, 1248}, SizeCase{720, 1280, 467, 832},
                                           SizeCase{1000, 1001, 650, 650}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.screenWidth) + "x" + std::to_string(info.param.screenHeight);
                         });

// Read back and handed out at the end of the second frame, already a compressed texture (its blocks
// come from the background encoder on first read).
TEST_F(Capture, ReadsBackAndCompletesAtTheEndOfTheSecondFrame) {
    Open(120, 200);
    auto task = capture->CaptureTextureAsyncV1();
    EXPECT_FALSE(task.IsDone());
    World().Step();
    EXPECT_FALSE(task.IsDone());
    EXPECT_NE(camera->TargetTexture(), nullptr);
    World().Step();
    EXPECT_EQ(camera->TargetTexture(), nullptr);  // read back: the camera has the screen again
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.IsFaulted());
    const auto texture = task.Result();
    EXPECT_EQ(texture->Format(), engine::TextureFormat::DXT5);
    EXPECT_EQ(texture->StoredLevelCount(), texture->MipmapCount());
    EXPECT_FALSE(texture->CompressionPending());
}

TEST_F(Capture, HackCameraIsOnExactlyWhileTheCameraDrawsOffscreenAndTheScreenTargetComesBack) {
    Open(120, 200);
    EXPECT_FALSE(hack->Enabled());  // switched off when the component was created
    World().Step();
    EXPECT_FALSE(hack->Enabled());
    auto task = capture->CaptureTextureAsyncV1();
    EXPECT_TRUE(hack->Enabled());
    // Meanwhile the camera draws into its off-screen target: the screen shows only the hack
    // camera's clear colour, not the red square.
    World().Step();
    EXPECT_TRUE(hack->Enabled());
    const Color32 during = Renderer().ReadScreen().Pixel(60, 100);
    EXPECT_LT(during.r, 100);
    World().Step();
    // Read back: the capture is done and the camera draws on the screen again.
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(hack->Enabled());
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    World().Step();
    EXPECT_EQ(Renderer().ReadScreen().Pixel(60, 100), (Color32{255, 0, 0, 255}));
}

TEST_F(Capture, EarlierTargetAndActiveTargetAreRestored) {
    Open(120, 200);
    auto own = RenderTarget::Create(40, 40, 24);
    auto reading = RenderTarget::Create(8, 8, 0);
    camera->TargetTexture(own);
    RenderTarget::Active(reading);
    auto task = capture->CaptureTextureAsyncV1();
    EXPECT_NE(camera->TargetTexture(), own);
    ASSERT_GE(World().StepUntilDone(task, 5), 0);
    EXPECT_EQ(camera->TargetTexture(), own);
    EXPECT_EQ(RenderTarget::Active(), reading);
    EXPECT_EQ(task.Result()->Width(), 78);  // 120 x 0.65, not the earlier target's size
}

TEST_F(Capture, NothingKeepsTheOffscreenTargetOrTheTextureAlive) {
    Open(120, 200);
    auto task = capture->CaptureTextureAsyncV1();
    std::weak_ptr<RenderTarget> offscreen = camera->TargetTexture();
    ASSERT_GE(World().StepUntilDone(task, 5), 0);
    std::shared_ptr<Texture2D> result = task.Result();
    std::weak_ptr<Texture2D> texture = result;
    World().Step(2);
    EXPECT_TRUE(offscreen.expired());
    auto picture = CameraScrenCapture::TextureToSprite(std::move(result));
    EXPECT_FALSE(texture.expired());  // the picture holds its texture
    picture.reset();
    EXPECT_TRUE(texture.expired());
}

TEST_F(Capture, NoCameraOnTheObjectFailsTheOperationWithAClearError) {
    Open(64, 64);
    engine::SceneObject* bare = World().Create("No Camera Here");
    auto* lonely = bare->AddComponent<CameraScrenCapture>();
    auto task = lonely->CaptureTextureAsyncV1();
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.Result();
        FAIL() << "no exception";
    } catch (const engine::MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("No Camera Here"), std::string::npos);
    }
    EXPECT_EQ(lonely->Camera(), nullptr);
    World().Step(2);  // the world goes on
}

TEST_F(Capture, AfterRenderCaptureReadsTheNextFrameAndOnlyTheLatestRequestCompletes) {
    Open(96, 160);
    auto first = capture->CaptureTextureAsync();
    auto second = capture->CaptureTextureAsync();
    EXPECT_FALSE(second.IsDone());
    World().Step();
    EXPECT_FALSE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    std::shared_ptr<Texture2D> texture = second.Result();
    EXPECT_EQ(texture->Width(), 96);
    EXPECT_EQ(texture->Height(), 160);
    EXPECT_EQ(texture->Format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(texture->HasMipmaps());
    EXPECT_EQ(texture->GetPixel(48, 80), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
    // The active target is left at the camera's target (the screen here).
    EXPECT_EQ(RenderTarget::Active(), nullptr);
    World().Step(3);
    EXPECT_FALSE(first.IsDone());
}

TEST_F(Capture, AfterRenderCaptureOfADisabledCameraWaits) {
    Open(64, 64);
    camera->Enabled(false);
    auto task = capture->CaptureTextureAsync();
    World().Step(3);
    EXPECT_FALSE(task.IsDone());
    camera->Enabled(true);
    World().Step();
    EXPECT_TRUE(task.IsDone());
}

TEST_F(Capture, DestroyingTheCameraObjectWhileCapturesWaitFailsThemNamingTheComponent) {
    Open(64, 64);
    auto twoFrames = capture->CaptureTextureAsyncV1();
    auto afterRender = capture->CaptureTextureAsync();
    World().Step();  // the two-frame capture is half-way; the after-render one was served
    ASSERT_TRUE(afterRender.IsDone());
    auto pending = capture->CaptureTextureAsync();
    engine::Destroy(camera->GetSceneObject());
    World().Step();
    // Neither resumes into the destroyed component: the two-frame capture fails at the end of this
    // frame, the one whose completion will never come at the next frame's continuations.
    ASSERT_TRUE(twoFrames.IsDone());
    EXPECT_TRUE(twoFrames.IsFaulted());
    EXPECT_FALSE(pending.IsDone());
    World().Step();
    ASSERT_TRUE(pending.IsDone());
    for (auto* task : {&twoFrames, &pending}) {
        try {
            task->Result();
            ADD_FAILURE() << "the capture succeeded without its component";
        } catch (const engine::MissingReference& e) {
            EXPECT_STREQ(e.what(), "Stagecraft::Common::CameraScrenCapture on object 'Capture Camera' was destroyed "
                                   "while its task waited.");
        }
    }
}

}  // namespace
