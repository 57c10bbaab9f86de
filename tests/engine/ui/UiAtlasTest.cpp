// The UI atlas painted on its painting threads: the texels come out as painting at once gives them,
// the right way up, and a draw's update (TakeUpdate) never misses what is still being painted.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Texture2D.h"
#include "engine/ui/UiAtlas.h"

namespace engine {
namespace {

// The alpha of the atlas texel at (x, y) of `region`, counted from its bottom-left corner.
int AlphaAt(const UiAtlas::Region& region, int x, int y) {
    return UiAtlas::Shared().Texture()->GetPixel(region.x + x, region.y + y).a;
}

UiAtlas::Region Allocate(int width, int height) {
    UiAtlas::Region region;
    EXPECT_TRUE(UiAtlas::Shared().AllocateArt(width, height, region));
    return region;
}

TEST(UiAtlasPaintedLater, GivesTheTexelsOfPaintingAtOnceTheRightWayUp) {
    UiAtlas& atlas = UiAtlas::Shared();
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{1, 1}, Case{7, 3}, Case{3, 9}, Case{40, 25}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Brightest in the bottom-left texel, fading toward the right and the top, with no symmetry
        // that a flipped or shifted write could keep.
        const std::function<float(float, float)> shape = [c](float x, float y) {
            return 1.0f - 0.7f * x / static_cast<float>(c.width) - 0.29f * y / static_cast<float>(c.height);
        };
        const UiAtlas::Region atOnce = Allocate(c.width, c.height);
        const UiAtlas::Region later = Allocate(c.width, c.height);
        atlas.WriteCoverageLater(atOnce, shape);
        atlas.PaintLater(true);
        atlas.WriteCoverageLater(later, shape);
        atlas.PaintLater(false);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(AlphaAt(later, x, y), AlphaAt(atOnce, x, y)) << "at " << x << ", " << y;
            }
        }
        EXPECT_EQ(AlphaAt(later, 0, 0), UiAtlas::AlphaByte(shape(0.5f, 0.5f))) << "bottom left";
        if (c.width > 1 && c.height > 1) {
            EXPECT_GT(AlphaAt(later, 0, 0), AlphaAt(later, c.width - 1, 0)) << "fades to the right";
            EXPECT_GT(AlphaAt(later, 0, 0), AlphaAt(later, 0, c.height - 1)) << "fades to the top";
        }
    }
}

TEST(UiAtlasPaintedLater, TheNextUpdateHoldsTheTexelsStillBeingPainted) {
    UiAtlas& atlas = UiAtlas::Shared();
    atlas.TakeUpdate();
    atlas.PaintLater(true);
    const UiAtlas::Region first = Allocate(30, 12);
    const UiAtlas::Region second = Allocate(5, 40);
    atlas.WriteCoverageLater(first, [](float, float) { return 1.0f; });
    atlas.WriteCoverageLater(second, [](float x, float) { return x < 2.0f ? 1.0f : 0.0f; });
    const UiTextureUpdate update = atlas.TakeUpdate();
    atlas.PaintLater(false);
    EXPECT_EQ(AlphaAt(first, 29, 11), 255);
    EXPECT_EQ(AlphaAt(second, 1, 39), 255);
    EXPECT_EQ(AlphaAt(second, 2, 0), 0);
    EXPECT_LE(update.rowBegin, std::min(first.y, second.y));
    EXPECT_GE(update.rowEnd, std::max(first.y + first.height, second.y + second.height));
}

}  // namespace
}  // namespace engine
