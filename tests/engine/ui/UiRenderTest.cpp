// The UI drawn by GL on a headless surface, checked pixel by pixel.

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/PngImage.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class UiRender : public ::testing::Test {
protected:
    void SetUp() override {
        _ui = std::make_unique<UiTestScene>(test::TestWorldOptions{.screenWidth = kWidth, .screenHeight = kHeight});
        // One canvas unit per pixel keeps the expectations in pixels.
        _ui->canvas->Configure({._scaleMode = Canvas::ScaleMode::ConstantPixelSize});
        _context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
        _renderer = std::make_unique<Renderer>(_ui->world.GetWorld(), *_context);
        _overlay = std::make_shared<UiRenderer>(_ui->world.GetWorld());
        _renderer->UiOverlay(_overlay);
    }
    void TearDown() override {
        _overlay.reset();
        _renderer.reset();
        _ui.reset();
        _context.reset();
    }

    ScreenImage Frame() {
        _ui->world.Step();
        return _renderer->ReadScreen();
    }
    // Pixels in the rect [x0, x1) x [y0, y1) whose red (or green, blue) channel passes `threshold`.
    static int Count(const ScreenImage& image, int x0, int y0, int x1, int y1, int channel, int threshold = 128) {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
                const Color32 p = image.Pixel(x, y);
                const int value = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
                if (value >= threshold) ++count;
            }
        }
        return count;
    }

    UiTestScene& Ui() { return *_ui; }
    const UiRenderer& Overlay() const { return *_overlay; }
    const Renderer& GetRenderer() const { return *_renderer; }

private:
    std::unique_ptr<UiTestScene> _ui;
    std::unique_ptr<GlContext> _context;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<UiRenderer> _overlay;
};

TEST_F(UiRender, LabelGlyphPixelsAppearInsideItsRect) {
    RectTransform* rect = Ui().Rect("Text", {100, 400}, {340, 120});
    Add<Label>(rect, 
        {._text = "LEVEL 7", ._font = Fonts::Bold(), ._fontSize = 48, ._color = Color::kWhite});
    const ScreenImage image = Frame();
    const int inside = Count(image, 100, 400, 440, 520, 0);
    const int everywhere = Count(image, 0, 0, kWidth, kHeight, 0, 1);
    // Bold capitals at 48 px cover a good share of their line; nothing is drawn outside the rect.
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(everywhere, Count(image, 100, 400, 440, 520, 0, 1));
    // Crisp: most inked pixels are fully covered rather than smeared.
    const int solid = Count(image, 100, 400, 440, 520, 0, 250);
    EXPECT_GT(solid, inside / 2);
}

TEST_F(UiRender, RadialFillOfAQuarterCoversOneQuadrant) {
    Image* image = Ui().ImageAt("Circle", {70, 280}, {400, 400});
    image->Color(Color::kGreen);
    image->SetFill(Image::FillMethod::Radial360, Image::FillOrigin::Top, Image::FillDirection::Clockwise);
    image->FillAmount(0.25f);
    const ScreenImage frame = Frame();
    const int total = Count(frame, 0, 0, kWidth, kHeight, 1);
    const int topRight = Count(frame, 270, 480, 470, 680, 1);
    EXPECT_NEAR(total, 200 * 200, 400);
    EXPECT_EQ(topRight, total);
}

TEST_F(UiRender, MaskClipsItsChildren) {
    Image* mask = Ui().ImageAt("Mask", {100, 100}, {200, 300});
    mask->GetSceneObject()->AddComponent<Mask>()->ShowMaskGraphic(false);
    Image* child = Ui().ImageAt("Child", {-100, -100}, {500, 600}, &mask->GetTransform());
    child->Color(Color::kRed);
    Image* outside = Ui().ImageAt("Outside", {400, 700}, {50, 50});
    outside->Color(Color::kBlue);
    const ScreenImage frame = Frame();
    EXPECT_EQ(Count(frame, 0, 0, kWidth, kHeight, 0), 200 * 300);
    EXPECT_EQ(Count(frame, 100, 100, 300, 400, 0), 200 * 300);
    EXPECT_EQ(Count(frame, 400, 700, 450, 750, 2), 50 * 50);
}

TEST_F(UiRender, AlphaBlendsOverWhatIsBehindInHierarchyOrder) {
    Ui().ImageAt("Back", {0, 0}, {200, 200})->Color(Color::kRed);
    Ui().ImageAt("Front", {100, 0}, {200, 200})->Color(Color(0, 0, 1, 0.5f));
    const ScreenImage frame = Frame();
    const Color32 both = frame.Pixel(150, 100);
    EXPECT_NEAR(both.r, 128, 2);
    EXPECT_NEAR(both.b, 128, 2);
    EXPECT_EQ(frame.Pixel(50, 100).r, 255);
    EXPECT_NEAR(frame.Pixel(250, 100).b, 128, 2);
}

TEST_F(UiRender, ArtPicturesDrawTintedInOneBatch) {
    Image* panel = Ui().ImageAt("Panel", {20, 20}, {300, 120});
    panel->Configure({._picture = UiArt::RoundedRect(24), ._color = Color::kWhite, ._type = Image::Type::Sliced,
                      ._border = UiArt::RoundedBorder(24)});
    Image* icon = Ui().ImageAt("Icon", {350, 20}, {128, 128});
    icon->Configure({._picture = UiArt::GlyphPicture(Fonts::Icons(), 0xF030, 128), ._color = Color::kGreen});
    RectTransform* text = Ui().Rect("Text", {20, 200}, {400, 80});
    Add<Label>(text, {._text = "Ready", ._fontSize = 40, ._color = Color::kRed});
    const ScreenImage frame = Frame();
    // One texture for all of it: the list is one command (drawn in runs, sampled or in plain colour).
    EXPECT_EQ(Overlay().LastDrawList().Commands().size(), 1u);
    EXPECT_GE(GetRenderer().LastFrameStats().uiDrawCalls, 1);
    // The panel's middle is solid, its very corner is cut away by the rounding.
    EXPECT_EQ(frame.Pixel(170, 80).r, 255);
    EXPECT_EQ(frame.Pixel(20, 20).r, 0);
    // The icon is drawn in its tint, and only in part of its square.
    const int iconInk = Count(frame, 350, 20, 478, 148, 1);
    EXPECT_GT(iconInk, 128 * 128 / 5);
    EXPECT_LT(iconInk, 128 * 128 * 4 / 5);
    EXPECT_EQ(Count(frame, 350, 20, 478, 148, 0, 1), 0);
    EXPECT_GT(Count(frame, 20, 200, 420, 280, 0), 300);
}

// A subtree rendered into a texture: its rect fills the texture, its own graphics and its children
// appear, and what lies outside the subtree does not, even where it covers the subtree on screen.
TEST_F(UiRender, ASubtreeRendersIntoATextureWithoutWhatLiesOutsideIt) {
    RectTransform* panel = Ui().Rect("Panel", {100, 100}, {200, 100});
    panel->GetSceneObject()->AddComponent<Image>()->Color(Color::kRed);
    Ui().ImageAt("Right Half", {100, 0}, {100, 100}, panel)->Color(Color::kBlue);
    // A sibling drawn after the panel, over its left half: on screen, not in the texture.
    Ui().ImageAt("Cover", {100, 100}, {100, 100})->Color(Color::kGreen);
    Ui().ImageAt("Elsewhere", {400, 400}, {50, 50})->Color(Color::kGreen);
    const ScreenImage frame = Frame();
    ASSERT_EQ(frame.Pixel(150, 150).g, 255) << "the cover hides the panel's left half on screen";

    const std::shared_ptr<Texture2D> texture = RenderUiSubtree(*panel, 100, 50);
    ASSERT_EQ(texture->Width(), 100);
    ASSERT_EQ(texture->Height(), 50);
    struct Case {
        int x, y;
        Color32 expected;
    };
    for (const Case& c : {Case{5, 5, {255, 0, 0, 255}}, Case{45, 45, {255, 0, 0, 255}}, Case{25, 25, {255, 0, 0, 255}},
                          Case{55, 5, {0, 0, 255, 255}}, Case{95, 45, {0, 0, 255, 255}}}) {
        EXPECT_EQ(texture->GetPixel(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
    }
    int green = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) green += texture->GetPixel(x, y).g > 0 ? 1 : 0;
    }
    EXPECT_EQ(green, 0);
    // The screen of the next frame is as before: the capture drew nothing there.
    EXPECT_EQ(Frame().Pixel(250, 150).b, 255);
}

TEST_F(UiRender, ASubtreeWithoutGraphicsGivesATransparentTextureAndBadSizesAreRefused) {
    RectTransform* empty = Ui().Rect("Empty", {10, 10}, {40, 40});
    Ui().ImageAt("Outside", {10, 10}, {40, 40})->Color(Color::kWhite);
    const std::shared_ptr<Texture2D> texture = RenderUiSubtree(*empty, 8, 8);
    EXPECT_EQ(texture->GetPixel(4, 4), (Color32{0, 0, 0, 0}));
    EXPECT_THROW(RenderUiSubtree(*empty, 0, 8), std::invalid_argument);
    RectTransform* flat = Ui().Rect("Flat", {10, 10}, {40, 0});
    EXPECT_THROW(RenderUiSubtree(*flat, 8, 8), std::invalid_argument);
}

// A photo of `width` x `height` whose every pixel differs from its neighbours, so a band drawn at
// the wrong rows or a row turned the wrong way shows.
std::shared_ptr<Texture2D> GradientPhoto(int width, int height) {
    auto texture = Texture2D::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texture->SetPixel(x, y, Color32{static_cast<std::uint8_t>(x * 255 / (width - 1)), static_cast<std::uint8_t>(y * 255 / (height - 1)),
                                            static_cast<std::uint8_t>((x * 7 + y * 13) % 256), 255});
        }
    }
    texture->Apply();
    return texture;
}

// The subtree drawn band by band, with frames drawn between the bands, gives the very pixels of
// the one-pass render, whatever the band's height; moving the subtree after the start changes
// nothing, since the list is taken at the start.
TEST_F(UiRender, ASubtreeDrawnBandByBandMatchesTheOnePassRender) {
    RectTransform* panel = Ui().Rect("Panel", {40, 60}, {300, 400});
    Image* photo = Ui().ImageAt("Photo", {0, 0}, {300, 400}, panel);
    photo->Configure({._picture = WholePicture(GradientPhoto(64, 96))});
    Ui().ImageAt("Bar", {20, 40}, {260, 30}, panel)->Color(Color::kRed);
    RectTransform* title = Ui().Rect("Title", {20, 300}, {260, 80}, panel);
    Add<Label>(title, {._text = "Bands", ._fontSize = 48, ._color = Color::kWhite});
    Frame();
    const std::shared_ptr<Texture2D> reference = RenderUiSubtree(*panel, 150, 200);
    const std::vector<std::uint8_t> expected = FlipRows(reference->GetPixelsRGBA(), 150, 200);

    struct Case {
        int rows;
        bool takeEarly;  // TakePixels before the last band: it draws the rest itself
    };
    for (const Case c : {Case{1, false}, Case{7, false}, Case{64, false}, Case{200, false}, Case{500, false}, Case{9, true}}) {
        SCOPED_TRACE("rows per step " + std::to_string(c.rows) + (c.takeEarly ? ", taken early" : ""));
        UiSubtreeRender render(*panel, 150, 200);
        panel->AnchoredPosition({200, 300});
        int steps = 0;
        UiSubtreeRender::State state = UiSubtreeRender::State::Drawing;
        while (state == UiSubtreeRender::State::Drawing && !(c.takeEarly && steps == 3) && steps < 1000) {
            state = render.Step(c.rows);
            ++steps;
            Frame();
        }
        if (!c.takeEarly) {
            EXPECT_EQ(state, UiSubtreeRender::State::Finished);
            EXPECT_GE(steps, (200 + c.rows - 1) / c.rows);
        }
        const std::vector<std::uint8_t> pixels = render.TakePixels();
        ASSERT_EQ(pixels.size(), expected.size());
        EXPECT_TRUE(pixels == expected) << "the banded render differs from the one-pass render";
        EXPECT_TRUE(render.Problem().empty());
        panel->AnchoredPosition({40, 60});
    }
}

// A photo destroyed, or a glyph atlas wiped, before the last band loses the render (it would draw
// from freed or wiped texels) and says so; after the last band, the picture is whole. The subtree
// itself may go once the render has started, as long as its textures live.
TEST_F(UiRender, ABandedRenderIsLostWhenWhatItDrawsFromGoesFirst) {
    struct Case {
        int bandsBefore;  // bands of 50 rows drawn before the change
        enum { Photo, Atlas, Subtree } what;  // the photo's texture destroyed, the atlas wiped, or the subtree destroyed (photo kept)
        bool lost;
    };
    for (const Case c : {Case{0, Case::Photo, true}, Case{3, Case::Photo, true}, Case{4, Case::Photo, false}, Case{0, Case::Atlas, true},
                         Case{3, Case::Atlas, true}, Case{4, Case::Atlas, false}, Case{0, Case::Subtree, false}}) {
        SCOPED_TRACE(std::string(c.what == Case::Photo ? "photo destroyed" : c.what == Case::Atlas ? "atlas wiped" : "subtree destroyed") +
                     " after " + std::to_string(c.bandsBefore) + " bands");
        std::shared_ptr<Texture2D> texture = GradientPhoto(16, 16);
        RectTransform* panel = Ui().Rect("Panel", {0, 0}, {100, 200});
        Image* photo = Ui().ImageAt("Photo", {0, 0}, {100, 200}, panel);
        photo->Configure({._picture = WholePicture(texture)});
        Add<Label>(Ui().Rect("Text", {0, 0}, {100, 50}, panel), {._text = "Aa", ._fontSize = 30, ._color = Color::kWhite});
        Frame();
        const std::vector<std::uint8_t> expected = FlipRows(RenderUiSubtree(*panel, 100, 200)->GetPixelsRGBA(), 100, 200);
        UiSubtreeRender render(*panel, 100, 200);
        for (int i = 0; i < c.bandsBefore; ++i) render.Step(50);
        if (c.what == Case::Atlas) {
            UiAtlas::Shared().ClearGlyphs();
        } else if (c.what == Case::Photo) {
            photo->Picture(nullptr);
            texture.reset();  // its last owner lets go
        } else {
            Destroy(panel->GetSceneObject());
            panel = nullptr;
        }
        Frame();
        UiSubtreeRender::State state = render.Step(50);
        while (state == UiSubtreeRender::State::Drawing) state = render.Step(50);
        EXPECT_EQ(state, c.lost ? UiSubtreeRender::State::Lost : UiSubtreeRender::State::Finished);
        const std::vector<std::uint8_t> pixels = render.TakePixels();
        EXPECT_EQ(render.Problem().empty(), !c.lost);
        if (c.lost) EXPECT_TRUE(pixels.empty());
        else EXPECT_TRUE(pixels == expected) << "the picture is not the one-pass render";
        if (panel) Destroy(panel->GetSceneObject());
        Frame();
    }
}

TEST(UiRenderWithoutRenderer, RenderingASubtreeNeedsARenderer) {
    UiTestScene ui;
    RectTransform* panel = ui.Rect("Panel", {0, 0}, {10, 10});
    try {
        RenderUiSubtree(*panel, 4, 4);
        FAIL() << "no renderer, yet it rendered";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("needs a renderer"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
