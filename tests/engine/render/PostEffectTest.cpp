/*
 * Draws a scene through post effects and compares the pixels, then checks the colour tables behind
 * the effects. A Setup is handed to a PostEffect on the camera's object, and the result is read
 * back from the screen or a render target. Other tests cover how a table is loaded, refused,
 * shared between clones and sampled directly.
 */
#include "tests/engine/render/ColourPatchesFixture.h"

#include <cmath>
#include <fstream>
#include <set>

#include "engine/core/Scene.h"
#include "engine/render/PostEffect.h"
#include "engine/render/Texture2D.h"

namespace engine::test {
namespace {

using PostEffects = ColourPatchesTest;

TEST_F(PostEffects, VignetteDarkensTheCornersAndGrainAddsNoise) {
    PostEffect::Setup vignette;
    vignette._vignette = 0.8f;
    const ScreenImage dark = Render(&vignette);
    const ScreenImage plain = Render(nullptr);
    EXPECT_LT(dark.Pixel(0, 0).r + 30, plain.Pixel(0, 0).r);
    EXPECT_TRUE(Near(dark.Pixel(31, 31), plain.Pixel(31, 31), 3));

    PostEffect::Setup grain;
    grain._grain = 0.5f;
    const ScreenImage noisy = Render(&grain);
    // Inside the flat grey patch the values now spread.
    std::set<int> values;
    for (int y = 36; y < 60; ++y) {
        for (int x = 36; x < 60; ++x) values.insert(noisy.Pixel(x, y).g);
    }
    // The square holds 24 by 24 = 576 pixels; without grain a flat patch would give about one
    // value.
    EXPECT_GT(values.size(), 20u);
    EXPECT_LE(std::abs(noisy.Pixel(40, 40).r - noisy.Pixel(40, 40).b), 1);  // monochrome grain
}

TEST_F(PostEffects, TwoEffectsRunInOrderAndACameraWithATargetKeepsItsEffect) {
    auto& object = *camera->GetSceneObject();
    PostEffect::Setup mono;
    mono._grading.saturation = 0.0f;
    // The order shows in the result: grey first, then two levels, leaves just black and white. The
    // other way round, a pure red pixel would stay (255, 0, 0) and then turn into an in-between
    // grey, which the loop below rejects.
    object.AddComponent<PostEffect>()->Configure(mono);
    PostEffect::Setup posterize;
    posterize._posterizeLevels = 2;
    object.AddComponent<PostEffect>()->Configure(posterize);
    auto target = RenderTarget::Create(32, 32);
    camera->TargetTexture(target);
    World().Step();
    EXPECT_EQ(GetRenderer().LastFrameStats().postPasses, 2);
    // ReadPixels takes from the active target; with none active it would read the screen.
    RenderTarget::Active(target);
    auto texture = Texture2D::Create(32, 32, TextureFormat::RGBA32, Mipmaps::None);
    texture->ReadPixels({0, 0, 32, 32}, 0, 0);
    for (int y = 0; y < 32; y += 3) {
        for (int x = 0; x < 32; x += 3) {
            const Color32 p = texture->GetPixel(x, y);
            ASSERT_TRUE(p.r == 0 || p.r == 255) << int(p.r);
            ASSERT_EQ(p.r, p.b);
        }
    }
    // The screen saw none of it.
    EXPECT_EQ(ScreenPixel(16, 16), (Color32{0, 0, 0, 255}));
}

TEST_F(PostEffects, CubeFileDrivesTheTable) {
    const auto dir = std::filesystem::temp_directory_path() / ("cube-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto swap = dir / "swap.cube";
    {
        // Red and blue swapped: entry (r, g, b) holds (b, g, r).
        std::ofstream out(swap);
        // The block closes the stream, so the file is complete before the table is loaded from it.
        out << "TITLE \"swap\"\n# red fastest\nLUT_3D_SIZE 2\n";
        // Red runs innermost to match the file order: the second data line is entry (1, 0, 0) and
        // reads 0 0 1, so pure red becomes blue.
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r) out << b << " " << g << " " << r << "\n";
    }
    PostEffect::Setup setup;
    setup._cubeFile = swap;
    const ScreenImage swapped = Render(&setup);
    EXPECT_TRUE(Near(Patch(swapped, 0), {60, 90, 200, 255}, 3));
    EXPECT_TRUE(Near(Patch(swapped, 2), {190, 90, 60, 255}, 3));

    const auto broken = dir / "broken.cube";
    std::ofstream(broken) << "LUT_3D_SIZE 2\n0 0 0\n1 0 zero\n";
    try {
        PostEffect::Setup bad;
        bad._cubeFile = broken;
        camera->GetSceneObject()->AddComponent<PostEffect>()->Configure(bad);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("broken.cube"), std::string::npos) << message;
        EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    }
    EXPECT_THROW(ColorLut::LoadCube(dir / "missing.cube"), std::runtime_error);
    // Size 2 needs 2 * 2 * 2 = 8 entries and the text gives one.
    EXPECT_THROW(ColorLut::ParseCube("LUT_3D_SIZE 2\n0 0 0\n", "short"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// Clones of one effect template (the retouch previews) build and upload one table between them; a
// clone configured anew has a table of its own and leaves the template's alone.
TEST_F(PostEffects, ClonesShareTheTemplatesTableUntilConfiguredAgain) {
    PostEffect::Setup warm;
    warm._grading.temperature = 0.8f;
    auto* original = camera->GetSceneObject()->AddComponent<PostEffect>();
    original->Configure(warm);
    PostEffect* clone = Instantiate(*original);
    ASSERT_NE(clone, original);
    // The clone draws first: the table it builds and uploads is the template's.
    original->GetSceneObject()->SetActive(false);
    World().Step();
    const std::shared_ptr<ColorLut> built = clone->Lut();
    ASSERT_NE(built->GpuHalf(), nullptr);
    EXPECT_EQ(original->Lut(), built);
    EXPECT_EQ(Instantiate(*original)->Lut(), built);

    PostEffect::Setup cool;
    cool._grading.temperature = -0.8f;
    // Configure must give the clone another table instead of rewriting the shared one in place, or
    // the template's colours would change too.
    clone->Configure(cool);
    EXPECT_NE(clone->Lut(), built);
    EXPECT_EQ(original->Lut(), built);
    EXPECT_GT(clone->Lut()->Sample(glm::vec3(0.5f)).b, built->Sample(glm::vec3(0.5f)).b);
}

TEST(ColorLut, GradingTableOfNeutralParametersIsTheIdentity) {
    auto lut = ColorLut::FromGrading({}, 17);
    for (glm::vec3 c : {glm::vec3(0.1f, 0.5f, 0.9f), glm::vec3(0.33f, 0.33f, 0.8f), glm::vec3(1.0f, 0.0f, 0.5f)}) {
        const glm::vec3 out = lut->Sample(c);
        // The tolerance is far below one 8-bit step (1/255 is about 0.004), so values rounded to
        // bytes would fail.
        EXPECT_NEAR(out.r, c.r, 1e-4f);
        EXPECT_NEAR(out.g, c.g, 1e-4f);
        EXPECT_NEAR(out.b, c.b, 1e-4f);
    }
}

}  // namespace
}  // namespace engine::test
