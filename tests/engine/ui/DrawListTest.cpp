// What the canvas hands the GL side: geometry of image modes, drawing order, batching and clipping.
// No GL needed: these read the draw list.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Picture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

UiDrawList Build() {
    UiDrawList list;
    Canvas::BuildDrawList(World::Current(), list);
    return list;
}

// Total area of the list's triangles, and the centroid of that area.
struct Coverage {
    float area = 0.0f;
    glm::vec2 centroid{0.0f};
};
Coverage Measure(const UiDrawList& list) {
    Coverage c;
    glm::vec2 weighted(0.0f);
    const auto v = list.Vertices();
    const auto idx = list.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
        const float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        weighted += area * (a + b + d) / 3.0f;
    }
    if (c.area > 0.0f) c.centroid = weighted / c.area;
    return c;
}

std::shared_ptr<Picture> MakePicture(int width, int height) {
    return Picture::Create(Texture2D::Create(width, height), Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                           {0.5f, 0.5f});
}

// ---- Image modes ----------------------------------------------------------------------------------

// The fill amount is a share of the full turn; at multiples of 1/8 (the rect's corners and edge
// midpoints) that is also the share of the area, which is what these cases measure.
TEST(ImageGeometry, RadialFillCoversItsShareOfTheRect) {
    struct Case {
        Image::FillOrigin origin;
        Image::FillDirection direction;
        float amount;
        glm::vec2 centroidSide;  // sign of the centroid's offset from the centre (0: centred)
    };
    constexpr auto kCw = Image::FillDirection::Clockwise, kCcw = Image::FillDirection::CounterClockwise;
    const Case cases[] = {
        {Image::FillOrigin::Top, kCw, 0.25f, {1, 1}},      // the top-right quadrant
        {Image::FillOrigin::Top, kCcw, 0.25f, {-1, 1}},    // the top-left quadrant
        {Image::FillOrigin::Bottom, kCw, 0.25f, {-1, -1}},
        {Image::FillOrigin::Right, kCw, 0.5f, {0, -1}},    // the bottom half
        {Image::FillOrigin::Left, kCw, 0.5f, {0, 1}},
        {Image::FillOrigin::Top, kCw, 0.125f, {1, 1}},
        {Image::FillOrigin::Top, kCw, 0.625f, {1, -1}},
        {Image::FillOrigin::Top, kCw, 0.875f, {0, 0}},
        {Image::FillOrigin::Top, kCw, 0.0f, {0, 0}},
        {Image::FillOrigin::Top, kCw, 1.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "origin " << static_cast<int>(c.origin) << " cw " << (c.direction == kCw)
                                          << " amount " << c.amount);
        UiTestScene ui;
        // Not square, so the fill has to follow the rect rather than true angles.
        Image* image = ui.ImageAt("Fill", {100, 100}, {400, 200});
        image->SetFill(Image::FillMethod::Radial360, c.origin, c.direction);
        image->FillAmount(c.amount);
        const Coverage coverage = Measure(Build());
        EXPECT_NEAR(coverage.area, 400.0f * 200.0f * c.amount, 1.0f);
        if (coverage.area > 0.0f && c.centroidSide != glm::vec2(0.0f)) {
            const glm::vec2 offset = coverage.centroid - glm::vec2(300, 200);
            for (int axis = 0; axis < 2; ++axis) {
                if (c.centroidSide[axis] != 0.0f) {
                    EXPECT_GT(offset[axis] * c.centroidSide[axis], 1.0f) << "axis " << axis;
                }
            }
        }
    }
}

TEST(ImageGeometry, HorizontalAndVerticalFillsCutTheRectAndItsTexture) {
    UiTestScene ui;
    Image* image = ui.ImageAt("Bar", {100, 100}, {400, 50});
    image->Picture(MakePicture(64, 8));
    image->SetFill(Image::FillMethod::Horizontal, Image::FillOrigin::Right);
    image->FillAmount(0.25f);
    UiDrawList list = Build();
    ASSERT_EQ(list.Vertices().size(), 4u);
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_GE(v.position.x, 400.0f - 1e-3f);
        EXPECT_GE(v.uv.x, 0.75f - 1e-6f);
    }
    image->SetFill(Image::FillMethod::Vertical, Image::FillOrigin::Bottom);
    image->FillAmount(0.5f);
    list = Build();
    EXPECT_NEAR(Measure(list).area, 400.0f * 25.0f, 1e-2f);
    for (const UiVertex& v : list.Vertices()) EXPECT_LE(v.position.y, 125.0f + 1e-3f);
    // Fill values outside 0..1 are clamped; the hit area stays the whole rect.
    image->FillAmount(3.0f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(Canvas::RaycastTopmost(World::Current(), {110, 145}), image);
}

TEST(ImageGeometry, FilledBarWithABorderIsASlicedBarCutAtTheFill) {
    UiTestScene ui;
    Image* bar = ui.ImageAt("Bar", {100, 100}, {600, 40});
    bar->Configure({._picture = UiArt::RoundedRect(16), ._type = Image::Type::Filled, ._border = UiArt::RoundedBorder(16),
                    ._fillMethod = Image::FillMethod::Horizontal, ._fillOrigin = Image::FillOrigin::Left, ._fillAmount = 0.3f});
    const UiDrawList list = Build();
    EXPECT_NEAR(Measure(list).area, 0.3f * 600.0f * 40.0f, 0.5f);
    float right = 0.0f;
    for (const UiVertex& v : list.Vertices()) right = std::max(right, v.position.x);
    EXPECT_NEAR(right, 100.0f + 180.0f, 1e-3f);
    // The left end keeps the picture's rounded corner: its first quad is the 16 x 16 corner slice.
    EXPECT_EQ(list.Vertices()[0].position, glm::vec2(100, 100));
    EXPECT_EQ(list.Vertices()[2].position, glm::vec2(116, 116));
    // Full: all nine slices, on one shared grid of 4 x 4 corners.
    bar->FillAmount(1.0f);
    const UiDrawList full = Build();
    EXPECT_EQ(full.Vertices().size(), 16u);
    EXPECT_EQ(full.Indices().size(), 9u * 6u);
    EXPECT_NEAR(Measure(full).area, 600.0f * 40.0f, 0.5f);
}

TEST(ImageGeometry, PreserveAspectFitsThePictureInsideTheRect) {
    UiTestScene ui;
    // Pivot at the bottom-left corner: the fitted picture sits at the bottom.
    Image* image = ui.ImageAt("Photo", {0, 0}, {300, 300});
    image->Picture(MakePicture(200, 100));
    image->PreserveAspect(true);
    const UiDrawList bottom = Build();
    ASSERT_EQ(bottom.Vertices().size(), 4u);
    EXPECT_EQ(bottom.Vertices()[0].position, glm::vec2(0, 0));
    EXPECT_EQ(bottom.Vertices()[2].position, glm::vec2(300, 150));
    // Pivot at the centre (same rect on screen): centred.
    auto& rect = static_cast<RectTransform&>(image->GetTransform());
    rect.Pivot({0.5f, 0.5f});
    rect.AnchoredPosition({150, 150});
    const UiDrawList centred = Build();
    EXPECT_EQ(centred.Vertices()[0].position, glm::vec2(0, 75));
    EXPECT_EQ(centred.Vertices()[2].position, glm::vec2(300, 225));
    // A tall picture in a wide rect keeps the full height.
    image->Picture(MakePicture(50, 100));
    const UiDrawList tall = Build();
    EXPECT_EQ(tall.Vertices()[0].position, glm::vec2(75, 0));
    EXPECT_EQ(tall.Vertices()[2].position, glm::vec2(225, 300));
}

TEST(ImageGeometry, SlicedCornersKeepTheirSize) {
    UiTestScene ui;
    Image* panel = ui.ImageAt("Panel", {100, 100}, {500, 300});
    panel->Configure({._picture = UiArt::RoundedRect(16), ._type = Image::Type::Sliced, ._border = UiArt::RoundedBorder(16), ._borderScale = 2});
    const UiDrawList list = Build();
    // Nine slices over one grid of 4 x 4 shared corners.
    ASSERT_EQ(list.Vertices().size(), 16u);
    ASSERT_EQ(list.Indices().size(), 9u * 6u);
    // The first slice is the bottom-left corner: 32 x 32 units at the rect's corner, the corner of
    // the picture in texture space.
    const auto v = list.Vertices();
    const auto i = list.Indices();
    EXPECT_EQ(v[i[0]].position, glm::vec2(100, 100));
    EXPECT_EQ(v[i[2]].position, glm::vec2(132, 132));
    const Rect uv = panel->Picture()->UvRect();
    EXPECT_NEAR(v[i[2]].uv.x - v[i[0]].uv.x, uv.width * 16.0f / 34.0f, 1e-6f);
    EXPECT_NEAR(Measure(list).area, 500.0f * 300.0f, 1.0f);
    // Smaller than both borders together: the borders shrink and nothing overlaps.
    static_cast<RectTransform&>(panel->GetTransform()).Size({40, 300});
    EXPECT_NEAR(Measure(Build()).area, 40.0f * 300.0f, 1.0f);
}

// ---- Order, batching, visibility ----------------------------------------------------------------

TEST(DrawList, HierarchyOrderWithLaterSiblingsAndChildrenOnTop) {
    UiTestScene ui;
    Image* a = ui.ImageAt("A", {0, 0}, {10, 10});
    ui.ImageAt("AChild", {0, 0}, {10, 10}, &a->GetTransform())->Color(Color::kRed);
    a->Color(Color::kBlue);
    ui.ImageAt("B", {0, 0}, {10, 10})->Color(Color::kGreen);
    const UiDrawList list = Build();
    ASSERT_EQ(list.Vertices().size(), 12u);
    EXPECT_EQ(list.Vertices()[0].color, PackUiColor(0, 0, 1, 1));
    EXPECT_EQ(list.Vertices()[4].color, PackUiColor(1, 0, 0, 1));
    EXPECT_EQ(list.Vertices()[8].color, PackUiColor(0, 1, 0, 1));
    // Moving A to the end puts it (and its child) on top.
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Build().Vertices()[0].color, PackUiColor(0, 1, 0, 1));
}

TEST(DrawList, HiddenElementsAreNotDrawn) {
    struct Case {
        const char* name;
        void (*hide)(Image& image);
    };
    const Case cases[] = {
        {"image disabled", [](Image& i) { i.Enabled(false); }},
        {"object inactive", [](Image& i) { i.GetSceneObject()->SetActive(false); }},
        {"canvas group alpha 0", [](Image& i) { i.GetSceneObject()->AddComponent<CanvasGroup>()->Alpha(0.0f); }},
        {"canvas inactive", [](Image& i) { i.GetTransform().Parent()->GetSceneObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        Image* image = ui.ImageAt("I", {0, 0}, {10, 10});
        ASSERT_EQ(Build().Vertices().size(), 4u);
        c.hide(*image);
        EXPECT_TRUE(Build().Vertices().empty());
    }
}

TEST(DrawList, ArtImagesLabelsAndPlainImagesShareOneBatch) {
    UiTestScene ui;
    for (int i = 0; i < 50; ++i) {
        ui.ImageAt("Panel", {0, 0}, {50, 50})->Configure({._picture = UiArt::RoundedRect(12), ._type = Image::Type::Sliced,
                                                          ._border = UiArt::RoundedBorder(12)});
        ui.ImageAt("Plain", {0, 0}, {50, 50});
        RectTransform* text = ui.Rect("Text", {0, 0}, {200, 50});
        Add<Label>(text, {._text = "Go", ._fontSize = 30});
        ui.ImageAt("Icon", {0, 0}, {50, 50})->Picture(UiArt::GlyphPicture(Fonts::Icons(), 0xF005, 64));
    }
    EXPECT_EQ(Build().Commands().size(), 1u);
    // A picture from another texture needs a command of its own, and so does what follows it.
    ui.ImageAt("Photo", {0, 0}, {50, 50})->Picture(MakePicture(4, 4));
    ui.ImageAt("AfterPhoto", {0, 0}, {50, 50})->Picture(UiArt::Disc(16));
    const UiDrawList list = Build();
    ASSERT_EQ(list.Commands().size(), 3u);
    EXPECT_EQ(list.Commands()[0].texture, UiArt::AtlasTexture().get());
    EXPECT_NE(list.Commands()[1].texture, UiArt::AtlasTexture().get());
    std::uint32_t indices = 0;
    for (const auto& command : list.Commands()) indices += command.indexCount;
    EXPECT_EQ(indices, list.Indices().size());
}

TEST(DrawList, MaskClipsDescendantsToItsRect) {
    UiTestScene ui;
    Image* mask = ui.ImageAt("Mask", {100, 200}, {300, 400});
    mask->GetSceneObject()->AddComponent<Mask>()->ShowMaskGraphic(false);
    Image* child = ui.ImageAt("Child", {-50, -50}, {1000, 1000}, &mask->GetTransform());
    Image* grandchild = ui.ImageAt("Grandchild", {60, 60}, {10, 10}, &child->GetTransform());
    grandchild->GetSceneObject()->AddComponent<Mask>();
    ui.ImageAt("Inner", {0, 0}, {5, 5}, &grandchild->GetTransform());
    ui.ImageAt("Outside", {0, 0}, {10, 10});
    const UiDrawList list = Build();
    // The mask's own graphic is hidden; child and grandchild clip to the mask; the inner image to
    // both masks; the sibling outside is not clipped.
    ASSERT_EQ(list.Vertices().size(), 16u);
    EXPECT_EQ(list.Vertices()[0].clip, glm::vec4(100, 200, 400, 600));
    EXPECT_EQ(list.Vertices()[4].clip, glm::vec4(100, 200, 400, 600));
    EXPECT_EQ(list.Vertices()[8].clip, glm::vec4(110, 210, 120, 220));
    EXPECT_EQ(list.Vertices()[12].clip, kUiNoClip);
}

TEST(DrawList, TweenEasesInScaleAndAlphaThenRestsExactly) {
    UiTestScene ui;
    Image* image = ui.ImageAt("Pop", {0, 0}, {100, 100});
    SceneObject* object = image->GetSceneObject();
    object->SetActive(false);
    auto* tween = object->AddComponent<UiTween>();
    tween->Configure({._duration = 0.5f, ._fromScale = 0.5f, ._fromAlpha = 0.0f, ._ease = Ease::Linear});
    object->SetActive(true);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 0.5f);
    EXPECT_TRUE(Build().Vertices().empty());  // alpha 0 draws nothing
    ui.world.Step(15);                                  // 0.25 s
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(static_cast<float>(Build().Vertices()[0].color >> 24), 127.5f, 1.0f);
    ui.world.Step(20);
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_EQ(object->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(Build().Vertices()[0].color >> 24, 255u);
    // Deactivating mid-way leaves it at rest; the next activation plays again from the start.
    object->SetActive(false);
    object->SetActive(true);
    ui.world.Step(5);
    object->SetActive(false);
    EXPECT_EQ(object->GetTransform().LocalScale(), glm::vec3(1.0f));
    object->SetActive(true);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 0.5f);
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
    for (Ease ease : {Ease::Linear, Ease::OutCubic, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 2.0f), 1.0f, 1e-6f);
    }
    EXPECT_GT(Evaluate(Ease::OutCubic, 0.5f), 0.5f);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);  // overshoots
}

// Canvases belong to their world: each world draws and hits only its own, and a canvas
// of a world that is gone leaves nothing behind.
TEST(CanvasWorldTest, TwoWorldsSideBySideDrawAndHitOnlyTheirOwnCanvases) {
    UiTestScene ui;
    World& first = ui.world.GetWorld();
    Image* firstImage = ui.ImageAt("first", {100, 100}, {50, 50});
    {
        World second;
        Compose build(second.GetScene());
        Image* secondImage = build.Image(&build.Canvas("Second Canvas")->Root(), "second", FromBottomLeft({500, 500}, {200, 200}));

        UiDrawList firstList, secondList;
        Canvas::BuildDrawList(first, firstList);
        Canvas::BuildDrawList(second, secondList);
        EXPECT_EQ(firstList.Vertices().size(), 4u);
        EXPECT_EQ(secondList.Vertices().size(), 4u);
        EXPECT_EQ(secondList.Vertices()[0].position, glm::vec2(500, 500));
        EXPECT_EQ(Canvas::RaycastTopmost(first, {110, 110}), firstImage);
        EXPECT_EQ(Canvas::RaycastTopmost(first, {510, 510}), nullptr);
        EXPECT_EQ(Canvas::RaycastTopmost(second, {510, 510}), secondImage);
        EXPECT_EQ(Canvas::RaycastTopmost(second, {110, 110}), nullptr);
        second.Step();
    }
    ui.world.Step();
    UiDrawList list;
    Canvas::BuildDrawList(first, list);
    EXPECT_EQ(list.Vertices().size(), 4u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(GlyphPictureTest, AGlyphIsOnePicturePerFontCodePointAndSizeAndAMissingOneIsNamed) {
    const auto icons = Fonts::Icons();
    const auto star = UiArt::GlyphPicture(icons, 0xF005, 40);
    EXPECT_EQ(star, UiArt::GlyphPicture(icons, 0xF005, 40));
    EXPECT_NE(star, UiArt::GlyphPicture(icons, 0xF005, 48));
    EXPECT_EQ(star->Rect().width, 40.0f);
    EXPECT_EQ(star->Texture(), UiArt::AtlasTexture());
    try {
        UiArt::GlyphPicture(icons, 0x10FFFD, 40);  // a private-use code point no font here draws
        FAIL() << "a missing glyph was drawn";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(icons->File().string()), std::string::npos) << message;
        EXPECT_NE(message.find("U+10FFFD"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
