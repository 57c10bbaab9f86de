// A camera drawn into a texture on request: what it sees arrives in the texture's CPU pixels, and the
// frame on screen is left as it was.

#include <epoxy/gl.h>

#include <functional>

#include <gtest/gtest.h>

#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlResources.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// Counts its after-render calls and runs an optional action in them.
class AfterRenderProbe final : public Component {
public:
    int calls = 0;
    std::function<void()> action;

protected:
    void OnPostRender() override {
        ++calls;
        if (action) action();
    }
};

class RenderToTextureTest : public RenderTest {
protected:
    // The screen camera clears to blue; the export camera to red and sees a green square in its
    // middle; a square on layer 3 lies in front of it but outside its mask.
    void SetUp() override {
        RenderTest::SetUp();
        screen = MakeCamera("Screen", Color(0.0f, 0.0f, 1.0f, 1.0f));
        screen->CullingMask(0);
        exporter = MakeCamera("Export", Color::kRed);
        exporter->TargetTexture(RenderTarget::Create(16, 16));  // its own target is not where the texture comes from
        exporter->Depth(-1.0f);
        exporterProbe = exporter->GetSceneObject()->AddComponent<AfterRenderProbe>();
        exporter->CullingMask(Layers::Mask(0));
        MakeQuad("Square", Color::kGreen, {0.0f, 0.0f, 0.0f}, 2.0f);
        MakeQuad("Hidden", Color::kWhite, {0.0f, 0.0f, -1.0f}, 4.0f, 3);
    }

    Camera* screen = nullptr;
    Camera* exporter = nullptr;
    AfterRenderProbe* exporterProbe = nullptr;
};

TEST_F(RenderToTextureTest, TheTextureHoldsWhatTheCameraSeesInItsCpuPixels) {
    World().Step();
    const int callsBefore = exporterProbe->calls;
    const auto texture = RenderToTexture(*exporter, 40, 40);
    ASSERT_EQ(texture->Width(), 40);
    ASSERT_EQ(texture->Height(), 40);
    EXPECT_TRUE(Near(texture->GetPixel(1, 1), kRed));
    EXPECT_TRUE(Near(texture->GetPixel(38, 38), kRed));
    EXPECT_TRUE(Near(texture->GetPixel(20, 20), kGreen));
    EXPECT_EQ(exporterProbe->calls, callsBefore) << "a render on request sends no after-render call";
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlue)) << "the screen keeps its frame";
    World().Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlue));
}

TEST_F(RenderToTextureTest, ADisabledCameraRendersOnRequestAndTheViewportRectHolds) {
    exporter->Enabled(false);
    exporter->ViewportRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    World().Step();
    const auto texture = RenderToTexture(*exporter, 40, 20);
    // The left half is outside the viewport: never cleared, transparent black.
    EXPECT_EQ(texture->GetPixel(5, 10), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(Near(texture->GetPixel(21, 1), kRed));
    EXPECT_TRUE(Near(texture->GetPixel(30, 10), kGreen));
    EXPECT_EQ(exporterProbe->calls, 0);
}

// The render's target reuses the framebuffer of a released one of its size, left painted white. A
// camera clearing all of it paints over the old picture; one clearing half of it leaves the other
// half transparent black, never the old white.
TEST_F(RenderToTextureTest, AReusedTargetShowsNothingOfItsLastPicture) {
    const auto paintAndRelease = [] {
        auto old = RenderTarget::Create(40, 20, 24);
        gl::BindForDrawing(old.get());
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    World().Step();
    paintAndRelease();
    const auto whole = RenderToTexture(*exporter, 40, 20);
    EXPECT_TRUE(Near(whole->GetPixel(1, 1), kRed));
    EXPECT_TRUE(Near(whole->GetPixel(20, 10), kGreen));
    paintAndRelease();
    exporter->ViewportRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    const auto half = RenderToTexture(*exporter, 40, 20);
    EXPECT_EQ(half->GetPixel(5, 10), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(Near(half->GetPixel(21, 1), kRed));
}

TEST_F(RenderToTextureTest, ARenderFromAnAfterRenderCallLeavesTheFrameAlone) {
    std::shared_ptr<Texture2D> captured;
    auto* probe = screen->GetSceneObject()->AddComponent<AfterRenderProbe>();
    probe->action = [&] {
        if (!captured) captured = RenderToTexture(*exporter, 8, 8);
    };
    World().Step();
    ASSERT_TRUE(captured);
    EXPECT_TRUE(Near(captured->GetPixel(4, 4), kGreen));
    EXPECT_EQ(GetRenderer().LastFrameStats().cameras, 2) << "the frame's figures count the frame's cameras only";
    EXPECT_TRUE(Near(ScreenPixel(32, 32), kBlue));
}

TEST_F(RenderToTextureTest, BadSizesAndWorldsWithoutARendererAreRefused) {
    EXPECT_THROW(RenderToTexture(*exporter, 0, 4), std::invalid_argument);
    EXPECT_THROW(RenderToTexture(*exporter, 4, -1), std::invalid_argument);
    EXPECT_EQ(RenderService::Of(World().GetWorld()), &GetRenderer());
    engine::World other;
    Camera* lonely = other.GetScene().CreateObject("Lonely")->AddComponent<Camera>();
    EXPECT_EQ(RenderService::Of(other), nullptr);
    EXPECT_THROW(RenderToTexture(*lonely, 4, 4), std::runtime_error);
}

}  // namespace
}  // namespace engine::test
