/*
 * Draws short strings into pictures and compares the pixels with the font's own glyph bitmaps or
 * with a plain drawing of the same text. The tests draw through one fixture, which fixes the pixel
 * size so that the two sides can be compared, and read pixels counted from the top although the
 * texture stores its rows from the bottom. Glyph sizes are measured at run time, not written down
 * as constants. Outline, shadow and tracking are each checked as a difference from the plain
 * drawing, so the plain fill test is the ground the others stand on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextPicture.h"

namespace engine::test {
namespace {

constexpr int kSize = 64;

class TextPictureTest : public ::testing::Test {
protected:
    // The style is taken by value and its pixelSize overwritten, so a size set by the caller has
    // no effect.
    std::shared_ptr<Picture> Draw(std::string_view text, TextPictureStyle style = {}) {
        style.pixelSize = kSize;
        return RenderTextPicture(*font, text, style);
    }
    static int Width(const std::shared_ptr<Picture>& picture) { return picture->Texture()->Width(); }
    static int Height(const std::shared_ptr<Picture>& picture) { return picture->Texture()->Height(); }
    // A pixel with the origin at the top left, as the glyph bitmaps are written.
    static Color32 FromTop(const std::shared_ptr<Picture>& picture, int x, int y) {
        // The texture's row 0 is the bottom one: in a picture 50 high, y = 0 reads row 49. The
        // coordinates are not checked here, so callers keep them inside the picture.
        return picture->Texture()->GetPixel(x, Height(picture) - 1 - y);
    }

    std::shared_ptr<Font> font = Fonts::Regular();
};

TEST_F(TextPictureTest, TheFillIsTheGlyphsCoverageInTheTextColour) {
    const Font::Bitmap glyph = font->Render(U'I', kSize);
    ASSERT_GT(glyph.width, 2);
    const auto picture = Draw("I");
    // From here on glyph and picture share coordinates, which only works because the picture has
    // no margin. A mismatch has to stop the test before the pixel loop reads outside either one.
    ASSERT_EQ(Width(picture), glyph.width) << "trimmed to the ink";
    ASSERT_EQ(Height(picture), glyph.height);
    EXPECT_EQ(picture->Pivot(), glm::vec2(0.5f, 0.5f));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            // Coverage is one byte per pixel, stored row by row from the top.
            const std::uint8_t coverage = glyph.pixels[static_cast<std::size_t>(y) * glyph.width + x];
            const Color32 pixel = FromTop(picture, x, y);
            ASSERT_EQ(pixel.a, coverage) << x << ", " << y;
            if (coverage > 0) {
                // The colour stays full white at soft edges and only alpha carries the coverage,
                // so it is not premultiplied. Pixels without coverage are checked for alpha alone.
                ASSERT_EQ(pixel, (Color32{255, 255, 255, coverage})) << x << ", " << y;
            }
        }
    }
    TextPictureStyle red;
    red.color = Color(1.0f, 0.0f, 0.0f, 0.5f);
    // The glyph's centre is fully covered, so its alpha is the colour's own: 0.5 * 255 = 127.5,
    // rounded up to 128.
    EXPECT_EQ(FromTop(Draw("I", red), glyph.width / 2, glyph.height / 2), (Color32{255, 0, 0, 128}));
}

TEST_F(TextPictureTest, ABlockGlyphSitsInAFixedCanvasWhereTheAlignmentPutsIt) {
    // The full block is a solid rectangle, so its place can be tested with a few points. A font
    // without it would draw something else and make those points meaningless.
    ASSERT_TRUE(font->HasCharacter(U'\u2588'));
    const Font::Bitmap block = font->Render(U'\u2588', kSize);
    ASSERT_GT(block.width, 10);
    struct Case {
        Alignment alignment;
        // Centring rounds half a pixel up: with 61 pixels to spare the block starts at (61 + 1) /
        // 2 = 31, with 60 at 61 / 2 = 30 in integer division.
        int left, top;  // where the block's top-left corner lands on a 100 x 120 canvas
    } cases[] = {
        {Alignment::UpperLeft, 0, 0},
        {Alignment::MiddleCenter, (100 - block.width + 1) / 2, (120 - block.height + 1) / 2},
        {Alignment::LowerRight, 100 - block.width, 120 - block.height},
    };
    for (const Case& c : cases) {
        TextPictureStyle style;
        style.canvas = TextCanvas::Fixed;
        style.canvasSize = {100, 120};
        style.alignment = c.alignment;
        const auto picture = Draw("\u2588", style);
        ASSERT_EQ(Width(picture), 100);
        ASSERT_EQ(Height(picture), 120);
        EXPECT_EQ(picture->Pivot(), glm::vec2(0.5f, 0.5f));
        const int alignment = static_cast<int>(c.alignment);
        // Inside the block (a pixel in from each corner) opaque, outside it clear.
        for (const auto& [x, y] : {std::pair{c.left + 1, c.top + 1}, std::pair{c.left + block.width - 2, c.top + block.height - 2},
                                   std::pair{c.left + block.width / 2, c.top + block.height / 2}}) {
            EXPECT_EQ(FromTop(picture, x, y).a, 255) << "alignment " << alignment << " at " << x << ", " << y;
        }
        // One point just beyond each of the four edges; together with the inside points they pin
        // the block to the pixel.
        for (const auto& [x, y] : {std::pair{c.left - 1, c.top + 5}, std::pair{c.left + block.width, c.top + 5},
                                   std::pair{c.left + 5, c.top - 1}, std::pair{c.left + 5, c.top + block.height}}) {
            // A block flush with the canvas has no pixel beyond that edge, for example x = -1 with
            // UpperLeft.
            if (x < 0 || y < 0 || x >= 100 || y >= 120) continue;
            EXPECT_EQ(FromTop(picture, x, y).a, 0) << "alignment " << alignment << " at " << x << ", " << y;
        }
    }
}

TEST_F(TextPictureTest, TheOutlineLiesOutsideTheFill) {
    const auto plain = Draw("I");
    TextPictureStyle style;
    style.outline = TextOutline{Color::kRed, 3.0f};
    const auto outlined = Draw("I", style);
    ASSERT_EQ(Width(outlined), Width(plain) + 6) << "three pixels on each side";
    ASSERT_EQ(Height(outlined), Height(plain) + 6);
    // The outline adds three rows on top, so this row is row middle - 3 of the plain drawing, and
    // plain column x appears at x + 3.
    const int middle = Height(outlined) / 2;
    const int last = Width(outlined) - 1;
    // The stem's middle row: two solid outline pixels on each side of the fill, and an outer pixel as
    // soft as the stem's own edge pixel three pixels further in.
    for (int x : {1, 2, last - 1, last - 2}) EXPECT_EQ(FromTop(outlined, x, middle), (Color32{255, 0, 0, 255})) << x;
    EXPECT_NEAR(FromTop(outlined, 0, middle).a, FromTop(plain, 0, middle - 3).a, 2);
    EXPECT_NEAR(FromTop(outlined, last, middle).a, FromTop(plain, Width(plain) - 1, middle - 3).a, 2);
    EXPECT_EQ(FromTop(outlined, 0, middle).r, 255);
    EXPECT_EQ(FromTop(outlined, Width(outlined) / 2, middle), (Color32{255, 255, 255, 255}));
    // Fill pixels keep the text colour; the outline shows only outside them.
    for (int x = 0; x < Width(plain); ++x) {
        // Only fully covered pixels can be compared exactly; at soft ones the outline shows
        // through the fill.
        if (FromTop(plain, x, middle - 3).a == 255) {
            EXPECT_EQ(FromTop(outlined, x + 3, middle), (Color32{255, 255, 255, 255})) << x;
        }
    }
    // The corners are rounded: the outer corner pixel is clear.
    EXPECT_EQ(FromTop(outlined, 0, 0).a, 0);
}

TEST_F(TextPictureTest, TheShadowFallsAtItsOffsetBehindTheText) {
    const auto plain = Draw("I");
    TextPictureStyle style;
    // The offset's y points up while FromTop counts down, so -7 here becomes 7 rows further down
    // in the lookups below.
    style.shadow = TextShadow{Color(0.0f, 0.0f, 1.0f, 1.0f), {5.0f, -7.0f}};  // right and down
    const auto shadowed = Draw("I", style);
    // The picture grows by the offset only, on the sides where the shadow sticks out; the text
    // keeps its place at the top left.
    ASSERT_EQ(Width(shadowed), Width(plain) + 5);
    ASSERT_EQ(Height(shadowed), Height(plain) + 7);
    // Returns 0 outside the plain picture, because the shadow lookup runs off it: at x = 2 it asks
    // for column 2 - 5 = -3.
    auto plainAlpha = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= Width(plain) || y >= Height(plain)) return 0;
        return FromTop(plain, x, y).a;
    };
    int shadowPixels = 0;
    for (int y = 0; y < Height(shadowed); ++y) {
        for (int x = 0; x < Width(shadowed); ++x) {
            const int fill = plainAlpha(x, y), shadow = plainAlpha(x - 5, y - 7);
            if ((fill != 0 && fill != 255) || (shadow != 0 && shadow != 255)) continue;  // soft edges blend
            const Color32 pixel = FromTop(shadowed, x, y);
            // The fill is tested first, since where text and shadow are both solid the text has to
            // win.
            if (fill == 255) {
                ASSERT_EQ(pixel, (Color32{255, 255, 255, 255})) << x << ", " << y << ": the text over its shadow";
            } else if (shadow == 255) {
                ASSERT_EQ(pixel, (Color32{0, 0, 255, 255})) << x << ", " << y;
                ++shadowPixels;
            } else {
                ASSERT_EQ(pixel.a, 0) << x << ", " << y;
            }
        }
    }
    // Without this count the loop would also pass if it never met a solid shadow pixel.
    EXPECT_GT(shadowPixels, 5 * 7);
}

TEST_F(TextPictureTest, TrackingWidensThePictureByTheGapsBetweenCharacters) {
    struct Case {
        const char* text;
        // Counts spaces too: "To kerning" has 10 characters, so 9 gaps of 3 widen it by 27. A
        // single character has no gap and stays as wide as before, and a negative tracking narrows
        // the picture.
        int characters;
        float tracking;
    } cases[] = {
        {"IIII", 4, 10.0f}, {"I", 1, 25.0f}, {"WAVE", 4, 6.0f}, {"To kerning", 10, 3.0f}, {"IIII", 4, -2.0f},
    };
    for (const Case& c : cases) {
        TextPictureStyle tracked;
        tracked.tracking = c.tracking;
        // Subtracting the untracked width cancels glyph widths and kerning, leaving the gaps
        // alone. The cast suits whole-pixel trackings such as the ones listed.
        EXPECT_EQ(Width(Draw(c.text, tracked)) - Width(Draw(c.text)), static_cast<int>(c.tracking) * (c.characters - 1))
            << c.text << " tracked by " << c.tracking;
    }
}

TEST_F(TextPictureTest, LinesStackAndAlign) {
    TextPictureStyle style;
    style.alignment = Alignment::MiddleCenter;
    const auto picture = Draw("I\nIIIII", style);
    const float lineHeight = font->GetMetrics(kSize).lineHeight;
    EXPECT_GT(Height(picture), lineHeight);
    // Two lines stay below two line heights because the picture is trimmed to the ink.
    EXPECT_LT(Height(picture), 2.0f * lineHeight);
    // The short first line stands centred over the long second one.
    auto inkColumns = [&](int y) {
        // Finds the first and last column that is more than half opaque in row y, or -1 for both
        // if the row has no such pixel.
        int first = -1, last = -1;
        for (int x = 0; x < Width(picture); ++x) {
            if (FromTop(picture, x, y).a > 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return std::pair{first, last};
    };
    // Rows three pixels in from the top and the bottom cut through the first and the second line,
    // clear of the soft outer rows.
    const auto [top1, top2] = inkColumns(3);
    const auto [bottom1, bottom2] = inkColumns(Height(picture) - 4);
    ASSERT_GE(top1, 0);
    EXPECT_EQ(bottom1, 0);
    EXPECT_EQ(bottom2, Width(picture) - 1);
    // Compares the free space left and right of the short line. An odd remainder cannot be split
    // evenly, for example 41 into 20 and 21, hence the tolerance of 1.
    EXPECT_NEAR(top1, Width(picture) - 1 - top2, 1) << "centred";
}

TEST_F(TextPictureTest, EmptyHugeAndFileCases) {
    const auto empty = Draw("   ");
    // Spaces leave no ink to trim to, so the result is a clear picture one pixel wide, not an
    // error or a null.
    EXPECT_EQ(Width(empty), 1);
    EXPECT_EQ(FromTop(empty, 0, 0).a, 0);
    TextPictureStyle padded;
    padded.padding = 4;
    EXPECT_EQ(Width(Draw("I", padded)), Width(Draw("I")) + 8);

    TextPictureStyle tooLarge;
    tooLarge.canvas = TextCanvas::Fixed;
    tooLarge.canvasSize = {kMaxTextPictureSide + 1, 10};
    EXPECT_THROW(Draw("I", tooLarge), std::invalid_argument);
    try {
        // Here the text sets the width, not a fixed canvas: 200 letters pass 4096 as soon as each
        // takes more than about 20.5 pixels.
        Draw(std::string(200, 'W'));
        FAIL() << "a picture wider than the limit was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("limit of 4096"), std::string::npos) << e.what();
    }

    // The overload that takes a font path must give the same pixels as the one that takes a loaded
    // font. This call does not go through Draw, so it sets the pixel size itself.
    const auto fromFile = RenderTextPicture(Fonts::Locate(Fonts::kRegular), "I", TextPictureStyle{.pixelSize = kSize, .outline = {}, .shadow = {}});
    EXPECT_EQ(fromFile->Texture()->GetPixelsRGBA(), Draw("I")->Texture()->GetPixelsRGBA());
    // A missing font file is a runtime_error, unlike the invalid_argument for a picture that is
    // too large.
    EXPECT_THROW(RenderTextPicture("no/such/font.ttf", "I", {}), std::runtime_error);
}

}  // namespace
}  // namespace engine::test
