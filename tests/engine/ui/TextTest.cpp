// Text: UTF-8 decoding, line breaking and alignment with a real FreeType font, label sizing with the
// canvas scale, and finding font files.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

Rect Bounds(const TextLayoutResult& layout) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const PlacedGlyph& g : layout.glyphs) {
        x0 = std::min(x0, g.quad.XMin());
        y0 = std::min(y0, g.quad.YMin());
        x1 = std::max(x1, g.quad.XMax());
        y1 = std::max(y1, g.quad.YMax());
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

TEST(Utf8, DecodesCharactersAndReplacesBrokenBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"lone continuation byte", "a\x80" "b", U"a\uFFFD" "b"},
        {"truncated sequence", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> out;
        DecodeUtf8(c.text, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected);
    }
}

TEST(TextLayout, AlignsTheLineInsideTheBox) {
    auto font = Fonts::Regular();
    struct Case {
        Alignment alignment;
        float expectedCentreX;  // of the inked glyphs, in a 600 x 200 box
        float expectedCentreY;
    };
    const Case cases[] = {
        {Alignment::MiddleCenter, 300, 100},
        {Alignment::UpperLeft, -1, -1},
        {Alignment::LowerRight, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextLayoutResult layout;
        LayoutText(*font, "HOLD", {.pixelSize = 48, .boxWidth = 600, .boxHeight = 200, .alignment = c.alignment}, layout);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_EQ(layout.lineCount, 1);
        const Rect ink = Bounds(layout);
        EXPECT_GE(ink.XMin(), 0.0f);
        EXPECT_LE(ink.XMax(), 600.0f);
        EXPECT_GE(ink.YMin(), 0.0f);
        EXPECT_LE(ink.YMax(), 200.0f);
        if (c.alignment == Alignment::MiddleCenter) {
            EXPECT_NEAR(ink.Center().x, c.expectedCentreX, 4.0f);
            EXPECT_NEAR(ink.Center().y, c.expectedCentreY, 8.0f);
        } else if (c.alignment == Alignment::UpperLeft) {
            EXPECT_LT(ink.XMin(), 8.0f);
            EXPECT_GT(ink.YMax(), 200.0f - 20.0f);
        } else {
            EXPECT_GT(ink.XMax(), 600.0f - 8.0f);
            EXPECT_LT(ink.YMin(), 20.0f);
        }
        // Whole pixels, so glyphs map texel for pixel.
        for (const PlacedGlyph& g : layout.glyphs) {
            EXPECT_EQ(g.quad.x, std::round(g.quad.x));
            EXPECT_EQ(g.quad.y, std::round(g.quad.y));
        }
    }
}

TEST(TextLayout, BreaksLinesAtNewlinesAndWrapsAtSpaces) {
    auto font = Fonts::Regular();
    TextLayoutResult one;
    LayoutText(*font, "alpha beta gamma", {.pixelSize = 32, .boxWidth = 2000, .boxHeight = 100, .wrap = true}, one);
    const float fullWidth = one.size.x;
    EXPECT_EQ(one.lineCount, 1);

    struct Case {
        const char* name;
        const char* text;
        float boxWidth;
        bool wrap;
        int lines;   // 0: more than two, the exact count depends on the glyph widths
        int glyphs;  // inked glyphs: spaces at a break are dropped, others have no ink anyway
    };
    const Case cases[] = {
        {"newlines", "a\nb\n\nc", 2000, true, 4, 3},
        {"wrap at the last space that fits", "alpha beta gamma", fullWidth * 0.7f, true, 2, 14},
        {"no wrap keeps one long line", "alpha beta gamma", fullWidth * 0.3f, false, 1, 14},
        {"a word wider than the box breaks inside", "abcdefghijklmnop", fullWidth * 0.25f, true, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutResult layout;
        LayoutText(*font, c.text, {.pixelSize = 32, .boxWidth = c.boxWidth, .boxHeight = 400, .wrap = c.wrap}, layout);
        if (c.lines > 0) {
            EXPECT_EQ(layout.lineCount, c.lines);
        } else {
            EXPECT_GT(layout.lineCount, 2);
        }
        EXPECT_EQ(static_cast<int>(layout.glyphs.size()), c.glyphs);
        if (c.wrap) {
            EXPECT_LE(layout.size.x, c.boxWidth + 0.01f);
        }
    }
}

TEST(LabelText, RasterisesAtTheScaledSizeAndCachesTheLayout) {
    // The same label on a full-size and a half-size screen: half the pixels, same look.
    float heights[2];
    int index = 0;
    for (int width : {1080, 540}) {
        UiTestScene ui({.screenWidth = width, .screenHeight = width * 16 / 9});
        RectTransform* rect = ui.Rect("Text", {0, 0}, {800, 200});
        auto* label = rect->GetSceneObject()->AddComponent<Label>();
        label->Configure({._text = "Level 12", ._fontSize = 64});
        const float scale = ui.canvas->ScaleFactor();
        const TextLayoutResult& layout = label->Layout(scale);
        heights[index++] = Bounds(layout).height;
        // Asking again with nothing changed returns the cached layout.
        const PlacedGlyph* first = layout.glyphs.data();
        EXPECT_EQ(label->Layout(scale).glyphs.data(), first);
        label->Text("Level 13");
        EXPECT_EQ(label->Layout(scale).glyphs.size(), 7u);
    }
    EXPECT_NEAR(heights[1], heights[0] / 2.0f, 2.0f);
}

TEST(LabelText, PreferredSizeGrowsWithTheText) {
    UiTestScene ui;
    RectTransform* rect = ui.Rect("Text", {0, 0}, {10, 10});
    auto* label = rect->GetSceneObject()->AddComponent<Label>();
    label->Configure({._text = "12", ._fontSize = 40});
    const glm::vec2 two = label->PreferredSize();
    label->Text("1234");
    const glm::vec2 four = label->PreferredSize();
    EXPECT_NEAR(four.x, two.x * 2.0f, 2.0f);
    EXPECT_EQ(four.y, two.y);
    EXPECT_FALSE(label->RaycastTarget());
}

// The folders of the named variable come first, in order, empty parts skipped; an unnamed variable
// is not read at all, whatever the environment holds.
TEST(FontFiles, TheNamedVariableListsTheFirstFolders) {
    struct Case {
        const char* variable;
        const char* value;
        std::vector<std::filesystem::path> first;
    };
    const Case cases[] = {
        {"TEST_FONT_PATH", "/one:/two", {"/one", "/two"}},
        {"TEST_FONT_PATH", "::/one::", {"/one"}},
        {"", "/one:/two", {}},
    };
    for (const Case& c : cases) {
        ::setenv("TEST_FONT_PATH", c.value, 1);
        Fonts::SearchPathVariable(c.variable);
        const std::vector<std::filesystem::path> paths = Fonts::SearchPaths();
        ASSERT_GE(paths.size(), c.first.size()) << c.value;
        EXPECT_EQ(std::vector<std::filesystem::path>(paths.begin(), paths.begin() + c.first.size()), c.first) << c.value;
        EXPECT_EQ(std::count(paths.begin(), paths.end(), std::filesystem::path("/two")), c.first.size() == 2 ? 1 : 0)
            << c.variable << " " << c.value;
    }
    ::unsetenv("TEST_FONT_PATH");
    Fonts::SearchPathVariable("");
}

TEST(FontFiles, MissingFontNamesTheFileTheFoldersAndThePackage) {
    Fonts::SearchPathVariable("TEST_FONT_PATH");
    try {
        Fonts::Locate("NoSuchFont-Regular.ttf");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("NoSuchFont-Regular.ttf"), std::string::npos);
        EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos);
        EXPECT_NE(message.find("Set TEST_FONT_PATH to a folder"), std::string::npos);
    }
    Fonts::SearchPathVariable("");
    EXPECT_THROW(Font::Load("no/such/file.ttf"), std::runtime_error);
    EXPECT_TRUE(Fonts::Icons()->HasCharacter(0xF030));  // camera
}

}  // namespace
}  // namespace engine
