// The game's icon set: every icon has its own glyph in the icon font and draws ink inside its square.

#include <set>

#include <gtest/gtest.h>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "game/art/Icon.h"

namespace Corvane::Covertake {
namespace {

// Texels of the picture's rect with any coverage.
int Ink(const engine::Picture& picture) {
    const engine::Rect r = picture.Rect();
    int ink = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (picture.Texture()->GetPixel(x, y).a > 0) ++ink;
        }
    }
    return ink;
}

TEST(IconTest, EveryIconHasItsOwnGlyphAndDrawsInsideItsSquare) {
    std::set<char32_t> codepoints;
    for (Icon icon : kAllIcons) {
        SCOPED_TRACE(static_cast<int>(icon));
        EXPECT_TRUE(codepoints.insert(IconCodepoint(icon)).second) << "two icons share a glyph";
        const auto picture = IconPicture(icon, 48);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Rect().width, 48.0f);
        EXPECT_EQ(picture->Rect().height, 48.0f);
        const int ink = Ink(*picture);
        EXPECT_GT(ink, 48 * 48 / 20) << "hardly any ink";
        EXPECT_LT(ink, 48 * 48) << "the glyph fills its whole square";
    }
}

TEST(IconTest, AnIconOfOneSizeIsOnePicture) {
    EXPECT_EQ(IconPicture(Icon::Coin, 40), IconPicture(Icon::Coin, 40));
    EXPECT_NE(IconPicture(Icon::Coin, 40), IconPicture(Icon::Coin, 41));
    EXPECT_NE(IconPicture(Icon::Coin, 40), IconPicture(Icon::Star, 40));
}

}  // namespace
}  // namespace Corvane::Covertake
