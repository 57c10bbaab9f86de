// Whether a rectangle of texture coordinates samples only opaque white texels: the answer must never
// be yes where a bilinear fetch could read another texel, and must follow the texture's pixels.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/OpaqueWhiteTexels.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int kSize = 16;
constexpr Color32 kWhite{255, 255, 255, 255};

// 16 x 16 opaque white texels but for one grey texel at (10, 10).
std::shared_ptr<Texture2D> WhiteWithGreyAt10(WrapMode wrap = WrapMode::Clamp) {
    auto texture = Texture2D::Create(kSize, kSize, TextureFormat::RGBA32, Mipmaps::None);
    texture->Fill(kWhite);
    texture->SetPixel(10, 10, {128, 128, 128, 255});
    texture->Wrap(wrap);
    texture->Apply();
    return texture;
}

// The coordinate of texel `i`'s centre.
float Centre(float i) { return (i + 0.5f) / kSize; }

struct Case {
    std::string name;
    float x0, y0, x1, y1;  // in texels: the corners' coordinates are the centres of these
    WrapMode wrap;
    bool white;
};

class OpaqueWhiteRegions : public ::testing::TestWithParam<Case> {};

TEST_P(OpaqueWhiteRegions, AnswerConservatively) {
    const Case& c = GetParam();
    auto texture = WhiteWithGreyAt10(c.wrap);
    OpaqueWhiteTexels white;
    EXPECT_EQ(white.AllWhite(*texture, {Centre(c.x0), Centre(c.y0)}, {Centre(c.x1), Centre(c.y1)}), c.white);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpaqueWhiteRegions,
    ::testing::Values(
        Case{"one_texel_far_from_grey", 3, 3, 3, 3, WrapMode::Clamp, true},
        Case{"block_far_from_grey", 1, 1, 6, 6, WrapMode::Clamp, true},
        Case{"on_the_grey", 10, 10, 10, 10, WrapMode::Clamp, false},
        Case{"covering_the_grey", 2, 2, 12, 12, WrapMode::Clamp, false},
        // At a texel's centre the filter may read the next texel up and right, and one more texel is
        // kept as margin on every side: below (or left of) the grey, two texels away is too near and
        // three is clear; above (or right of) it, one is too near and two is clear.
        Case{"two_below_the_grey", 10, 8, 10, 8, WrapMode::Clamp, false},
        Case{"three_below_the_grey", 10, 7, 10, 7, WrapMode::Clamp, true},
        Case{"two_left_of_the_grey", 8, 10, 8, 10, WrapMode::Clamp, false},
        Case{"one_above_the_grey", 10, 11, 10, 11, WrapMode::Clamp, false},
        Case{"two_above_the_grey", 10, 12, 10, 12, WrapMode::Clamp, true},
        Case{"one_right_of_the_grey", 11, 10, 11, 10, WrapMode::Clamp, false},
        Case{"two_right_of_the_grey", 12, 10, 12, 10, WrapMode::Clamp, true},
        Case{"corners_swapped", 6, 6, 1, 1, WrapMode::Clamp, true},
        // Past the edge a clamping texture repeats its edge texels; a repeating one wraps around.
        Case{"past_the_edge_clamped", -4, -4, 2, 2, WrapMode::Clamp, true},
        Case{"past_the_edge_repeating", -4, -4, 2, 2, WrapMode::Repeat, false},
        Case{"inside_repeating", 2, 2, 4, 4, WrapMode::Repeat, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(OpaqueWhiteTexels, TextureKindsWhoseFetchIsNotTheTexel) {
    OpaqueWhiteTexels white;
    const glm::vec2 a{Centre(4), Centre(4)}, b{Centre(6), Centre(6)};
    auto mipmapped = Texture2D::Create(kSize, kSize, TextureFormat::RGBA32, Mipmaps::Full);
    mipmapped->Fill(kWhite);
    mipmapped->Apply();
    EXPECT_FALSE(white.AllWhite(*mipmapped, a, b)) << "a mip level blends other texels";
    auto compressed = Texture2D::Create(kSize, kSize, TextureFormat::RGBA32, Mipmaps::None);
    compressed->Fill(kWhite);
    compressed->Compress(CompressionQuality::Normal);
    EXPECT_FALSE(white.AllWhite(*compressed, a, b)) << "compressed blocks";
    auto rgb = Texture2D::Create(kSize, kSize, TextureFormat::RGB24, Mipmaps::None);
    rgb->Fill(kWhite);
    rgb->Apply();
    EXPECT_TRUE(white.AllWhite(*rgb, a, b)) << "RGB white is opaque white";
    auto translucent = Texture2D::Create(kSize, kSize, TextureFormat::RGBA32, Mipmaps::None);
    translucent->Fill({255, 255, 255, 254});
    translucent->Apply();
    EXPECT_FALSE(white.AllWhite(*translucent, a, b)) << "white with alpha below 255";
    EXPECT_FALSE(white.AllWhite(*rgb, {Centre(4), NAN}, b)) << "a coordinate that is not a number";
}

TEST(OpaqueWhiteTexels, FollowsThePixels) {
    OpaqueWhiteTexels white;
    auto texture = WhiteWithGreyAt10();
    const glm::vec2 a{Centre(3), Centre(3)}, b{Centre(4), Centre(4)};
    ASSERT_TRUE(white.AllWhite(*texture, a, b));
    // A new content version is read again.
    texture->SetPixel(3, 3, {0, 0, 0, 255});
    texture->Apply();
    EXPECT_FALSE(white.AllWhite(*texture, a, b));
    // Rows written and uploaded without a new version (as a UI atlas does) count once marked changed.
    texture->SetPixel(3, 3, kWhite);
    texture->Apply();
    ASSERT_TRUE(white.AllWhite(*texture, a, b));
    texture->SetPixel(4, 4, {255, 255, 255, 0});
    white.RowsChanged(*texture, 4, 5);
    EXPECT_FALSE(white.AllWhite(*texture, a, b));
}

TEST(OpaqueWhiteTexels, ForgetsTexturesNotAskedAbout) {
    OpaqueWhiteTexels white;
    auto texture = WhiteWithGreyAt10();
    const glm::vec2 a{Centre(3), Centre(3)};
    ASSERT_TRUE(white.AllWhite(*texture, a, a));
    // Changed without a new version and without a mark: the kept rows still say white...
    texture->SetPixel(3, 3, {0, 0, 0, 255});
    white.NextRound(2);
    EXPECT_TRUE(white.AllWhite(*texture, a, a));
    // ...until the texture has gone unasked for longer than the rounds kept; then it is read afresh.
    for (int i = 0; i < 4; ++i) white.NextRound(2);
    EXPECT_FALSE(white.AllWhite(*texture, a, a));
}

}  // namespace
}  // namespace engine
