#include "tests/engine/render/RenderFixture.h"

#include "engine/render/Texture2D.h"

namespace engine::test {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

TEST_F(RenderTest, UnlitQuadOnAVisibleLayerIsRedAndOutsideTheMaskIsAbsent) {
    Layers::Define(8, "Props");
    Camera* camera = MakeCamera("Camera");
    MeshRenderer* quad = MakeQuad("Quad", Color::kRed, {0, 0, 0}, 2.0f, Layers::RequireLayer("Props"));

    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kRed, 0));
    EXPECT_TRUE(Near(ScreenPixel(1, 1), kBlack, 0));  // the quad covers only the middle

    camera->CullingMask(~Layers::Mask(Layers::RequireLayer("Props")));
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlack, 0));

    // Back in the mask, but on a layer the camera leaves out.
    camera->CullingMask(Layers::Mask(0));
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlack, 0));
    quad->GetSceneObject()->Layer(0);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kRed, 0));
}

TEST_F(RenderTest, UnknownLayerNameIsAnErrorNamingIt) {
    try {
        Layers::RequireLayer("Backstage");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Backstage"), std::string::npos);
    }
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWhateverTheOrderAdded) {
    // The later-drawn camera clears only depth, so its quad lands on top of the first camera's image.
    Camera* top = MakeCamera("Top");
    top->Depth(5.0f);
    top->ClearFlags(ClearFlags::DepthOnly);
    top->CullingMask(Layers::Mask(9));
    Camera* bottom = MakeCamera("Bottom", Color::kBlue);
    bottom->Depth(-1.0f);
    bottom->CullingMask(Layers::Mask(0));
    MakeQuad("Green", Color::kGreen, {0, 0, 0}, 2.0f, 9);
    MakeQuad("Red", Color::kRed, {0, 0, 0}, 4.0f, 0);

    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), {0, 255, 0, 255}, 0));  // green over red
    EXPECT_TRUE(Near(ScreenPixel(1, 1), {0, 0, 255, 255}, 0));    // the bottom camera's clear colour

    // Swap the depths: the blue clear of the now later camera wipes the green quad's camera.
    top->Depth(-5.0f);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kRed, 0));
}

TEST_F(RenderTest, CameraWithATargetLeavesTheScreenUntouched) {
    Camera* camera = MakeCamera("Offscreen", Color::kWhite);
    auto target = RenderTarget::Create(32, 32, 20);
    EXPECT_EQ(target->DepthBits(), 24);
    camera->TargetTexture(target);
    MakeQuad("Red", Color::kRed);

    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlack, 0));
    EXPECT_TRUE(Near(ScreenPixel(2, 60), kBlack, 0));

    RenderTarget::Active(target);
    auto texture = Texture2D::Create(32, 32, TextureFormat::RGBA32, Mipmaps::None);
    texture->ReadPixels(Rect{0, 0, 32, 32}, 0, 0);
    EXPECT_TRUE(Near(texture->GetPixel(16, 16), kRed, 0));
    EXPECT_TRUE(Near(texture->GetPixel(0, 0), {255, 255, 255, 255}, 0));
}

TEST_F(RenderTest, ABackdropIsDrawnFirstWithoutDepthSoEverythingElseLandsOnIt) {
    MakeCamera("Camera");
    MeshRenderer* backdrop = MakeQuad("Backdrop", Color::kBlue, {0, 0, 0}, 4.0f);
    backdrop->SharedMaterial()->Queue(DrawQueue::Backdrop);
    // Behind the backdrop, yet drawn over it; in front of it a smaller quad still hides it by depth.
    MakeQuad("Behind", Color::kRed, {0, 0, 2}, 2.0f);
    MakeQuad("Front", Color::kGreen, {0, 0, -1}, 0.5f);
    // A shadow multiplied onto the backdrop darkens it: blended surfaces still come after it.
    MeshRenderer* shadow = MakeQuad("Shadow", Color(0.5f, 0.5f, 0.5f, 1.0f), {1.6f, 1.6f, -0.5f}, 0.6f);
    shadow->SharedMaterial()->Blend(BlendMode::Multiply);

    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(ScreenPixel(38, 32), kRed, 0));
    EXPECT_TRUE(Near(ScreenPixel(32, 49), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(ScreenPixel(2, 2), kBlack, 0));  // outside the backdrop: the clear colour
    int shaded = 0;
    const ScreenImage screen = GetRenderer().ReadScreen();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) shaded += Near(screen.Pixel(x, y), {0, 0, 128, 255}, 1) ? 1 : 0;
    }
    EXPECT_GT(shaded, 10);

    // As ordinary geometry the backdrop hides what is behind it again.
    backdrop->SharedMaterial()->Queue(DrawQueue::Geometry);
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(38, 32), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(ScreenPixel(32, 32), {0, 255, 0, 255}, 0));
}

}  // namespace
}  // namespace engine::test
