// The UI batch leaves out what cannot change a pixel: triangles of alpha 0, and everything a plain
// opaque rectangle over the whole framebuffer hides (drawn as a clear). Each case draws a list over
// a known background and reads pixels back: the shortcut must give exactly what drawing would.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/UiDrawData.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/UiBatch.h"

namespace engine {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::uint32_t Rgba(int r, int g, int b, int a) { return PackUiColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// A texture of one colour, 8 x 8 texels.
std::shared_ptr<Texture2D> Plain(Color32 texel) {
    auto texture = Texture2D::Create(8, 8, TextureFormat::RGBA32, Mipmaps::None);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, texel);
    }
    texture->Apply();
    return texture;
}

void AddRect(UiDrawList& list, const Texture2D& texture, float x0, float y0, float x1, float y1, std::uint32_t color,
             glm::vec4 clip = kUiNoClip) {
    const glm::vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const glm::vec2 uvs[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    list.AddQuad(&texture, corners, uvs, color, clip);
}

struct Probe {
    int x, y;
    int r, g, b;
};

struct Case {
    std::string name;
    bool greyTexture;  // the plain rectangle samples grey instead of white
    float x0, y0, x1, y1;
    int alpha;
    glm::vec4 clip;
    std::vector<Probe> probes;  // over a red background drawn first, with a small blue square on top last
};

class UiBatchShortcuts : public ::testing::TestWithParam<Case> {};

TEST_P(UiBatchShortcuts, GiveThePixelsThatDrawingGives) {
    const Case& c = GetParam();
    auto context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    auto white = Plain({255, 255, 255, 255});
    auto grey = Plain({128, 128, 128, 255});
    UiBatch batch;
    UiDrawList list;
    AddRect(list, *white, 0, 0, kWidth, kHeight, Rgba(255, 0, 0, 255));                        // red background
    AddRect(list, c.greyTexture ? *grey : *white, c.x0, c.y0, c.x1, c.y1, Rgba(0, 255, 0, c.alpha), c.clip);  // the case
    AddRect(list, *white, 40, 30, 48, 38, Rgba(0, 0, 255, 255));                              // blue on top
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.Draw(list, {}, kWidth, kHeight);
    for (const Probe& p : c.probes) {
        unsigned char pixel[4] = {};
        glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], p.r) << "red at " << p.x << "," << p.y;
        EXPECT_EQ(pixel[1], p.g) << "green at " << p.x << "," << p.y;
        EXPECT_EQ(pixel[2], p.b) << "blue at " << p.x << "," << p.y;
    }
}

const Probe kBlue{44, 34, 0, 0, 255};

INSTANTIATE_TEST_SUITE_P(
    Cases, UiBatchShortcuts,
    ::testing::Values(
        // Opaque plain green over everything: green where it is, blue drawn after it still on top.
        Case{"opaque_cover", false, 0, 0, kWidth, kHeight, 255, kUiNoClip, {{2, 2, 0, 255, 0}, {60, 45, 0, 255, 0}, kBlue}},
        Case{"cover_beyond_the_edges", false, -10, -10, kWidth + 10, kHeight + 10, 255, kUiNoClip, {{0, 0, 0, 255, 0}, kBlue}},
        // Not a cover: the red behind must survive where the rectangle does not reach or is clipped.
        Case{"one_pixel_short", false, 1, 0, kWidth, kHeight, 255, kUiNoClip, {{0, 10, 255, 0, 0}, {1, 10, 0, 255, 0}, kBlue}},
        Case{"clipped", false, 0, 0, kWidth, kHeight, 255, glm::vec4(0, 0, 32, kHeight), {{10, 10, 0, 255, 0}, {50, 10, 255, 0, 0}}},
        Case{"translucent", false, 0, 0, kWidth, kHeight, 128, kUiNoClip, {{10, 10, 127, 128, 0}, kBlue}},
        // A grey texel tints the colour: the result is the product, not the colour.
        Case{"grey_texel", true, 0, 0, kWidth, kHeight, 255, kUiNoClip, {{10, 10, 0, 128, 0}, kBlue}},
        // Alpha 0 changes nothing.
        Case{"invisible", false, 0, 0, kWidth, kHeight, 0, kUiNoClip, {{10, 10, 255, 0, 0}, kBlue}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// 16 x 16 texels, opaque white but for a grey stripe (128) in columns 12 to 15.
std::shared_ptr<Texture2D> WhiteAndGrey() {
    auto texture = Texture2D::Create(16, 16, TextureFormat::RGBA32, Mipmaps::None);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) texture->SetPixel(x, y, x >= 12 ? Color32{128, 128, 128, 255} : Color32{255, 255, 255, 255});
    }
    texture->Apply();
    return texture;
}

void AddRectAt(UiDrawList& list, const Texture2D& texture, float x0, float y0, float x1, float y1, std::uint32_t color,
               glm::vec2 uv) {
    const glm::vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const glm::vec2 uvs[4] = {uv, uv, uv, uv};
    list.AddQuad(&texture, corners, uvs, color, kUiNoClip);
}

void ExpectPixel(int x, int y, int r, int g, int b) {
    unsigned char pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], r) << "red at " << x << "," << y;
    EXPECT_EQ(pixel[1], g) << "green at " << x << "," << y;
    EXPECT_EQ(pixel[2], b) << "blue at " << x << "," << y;
}

void ClearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Plain-colour triangles (sampling only white) and textured ones of one texture interleave: each is
// drawn over all that came before it, whether it samples, blends or neither.
TEST(UiBatch, PlainAndTexturedTrianglesKeepTheirOrder) {
    auto context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    auto texture = WhiteAndGrey();
    const glm::vec2 white{4.5f / 16.0f, 8.0f / 16.0f}, grey{14.0f / 16.0f, 8.0f / 16.0f};
    UiBatch batch;
    UiDrawList list;
    AddRectAt(list, *texture, 0, 0, 32, kHeight, Rgba(0, 255, 0, 255), grey);        // textured: half green
    AddRectAt(list, *texture, 16, 0, 48, kHeight, Rgba(0, 0, 255, 255), white);      // plain opaque blue over it
    AddRectAt(list, *texture, 40, 0, 64, kHeight, Rgba(255, 255, 255, 128), white);  // plain half-white over blue and red
    AddRectAt(list, *texture, 44, 20, 52, 28, Rgba(255, 255, 255, 255), grey);       // textured grey on top
    AddRectAt(list, *texture, 46, 22, 50, 26, Rgba(0, 0, 0, 255), white);            // plain black on top of that
    ClearScreen();
    batch.Draw(list, {}, kWidth, kHeight);
    ExpectPixel(8, 10, 0, 128, 0);
    ExpectPixel(20, 10, 0, 0, 255);
    ExpectPixel(42, 10, 128, 128, 255);
    ExpectPixel(56, 10, 255, 128, 128);
    ExpectPixel(45, 21, 128, 128, 128);
    ExpectPixel(48, 24, 0, 0, 0);
}

// Rows the UI rewrites and hands over as an update are what the next draw samples, even where they
// sampled white before.
TEST(UiBatch, RowsRewrittenByAnUpdateAreSampled) {
    auto context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    auto texture = WhiteAndGrey();
    const glm::vec2 white{4.5f / 16.0f, 8.0f / 16.0f};
    UiBatch batch;
    UiDrawList list;
    AddRectAt(list, *texture, 0, 0, 32, kHeight, Rgba(0, 255, 0, 255), white);
    ClearScreen();
    batch.Draw(list, {}, kWidth, kHeight);
    ExpectPixel(8, 10, 0, 255, 0);
    for (int y = 6; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) texture->SetPixel(x, y, {128, 128, 128, 255});
    }
    ClearScreen();
    batch.Draw(list, {texture.get(), 6, 10}, kWidth, kHeight);
    ExpectPixel(8, 10, 0, 128, 0);
}

// Textures the GPU knows to be opaque (RGB24, DXT5 whose alpha blocks say so) are drawn without
// blending under an opaque colour; one transparent texel, an RGBA32 texture or a translucent colour
// keeps the blend, so what lies behind shows where it should. Each list is drawn twice: the first
// draw uploads the textures, the second is the one that knows their alpha.
TEST(UiBatch, OnlyTexturesKnownOpaqueAreDrawnWithoutBlending) {
    auto context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    auto make = [](TextureFormat format, bool hole, bool compress) {
        auto texture = Texture2D::Create(16, 16, format, Mipmaps::None);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool transparent = hole && x >= 8;
                texture->SetPixel(x, y, transparent ? Color32{0, 0, 0, 0} : Color32{0, 0, 255, 255});
            }
        }
        if (compress) texture->Compress(CompressionQuality::High);
        else texture->Apply();
        return texture;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        int alpha;
        bool opaque;                   // what the GPU is expected to know after the first draw
        int leftR, leftB, rightR, rightB;  // at (4, 10) and (60, 10), over red
    };
    const Case cases[] = {
        {"rgb24", make(TextureFormat::RGB24, false, false), 255, true, 0, 255, 0, 255},
        {"dxt5 opaque", make(TextureFormat::RGBA32, false, true), 255, true, 0, 255, 0, 255},
        {"dxt5 with a hole", make(TextureFormat::RGBA32, true, true), 255, false, 0, 255, 255, 0},
        {"rgba32 opaque", make(TextureFormat::RGBA32, false, false), 255, false, 0, 255, 0, 255},
        {"rgba32 with a hole", make(TextureFormat::RGBA32, true, false), 255, false, 0, 255, 255, 0},
        {"rgb24 translucent", make(TextureFormat::RGB24, false, false), 128, true, 127, 128, 127, 128},
    };
    for (const Case& c : cases) {
        UiBatch batch;
        UiDrawList list;
        const glm::vec2 corners[4] = {{0, 0}, {0, kHeight}, {kWidth, kHeight}, {kWidth, 0}};
        const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        list.AddQuad(c.texture.get(), corners, uvs, Rgba(255, 255, 255, c.alpha), kUiNoClip);
        EXPECT_FALSE(gl::IsOpaqueOnGpu(*c.texture)) << c.name << ": not uploaded yet";
        for (int round = 0; round < 2; ++round) {
            ClearScreen();
            batch.Draw(list, {}, kWidth, kHeight);
            EXPECT_EQ(gl::IsOpaqueOnGpu(*c.texture), c.opaque) << c.name;
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            ExpectPixel(4, 10, c.leftR, 0, c.leftB);
            ExpectPixel(60, 10, c.rightR, 0, c.rightB);
        }
    }
    // Content changed since the upload: the GPU's knowledge is of the old content.
    auto photo = make(TextureFormat::RGB24, false, false);
    gl::TextureName(*photo);
    EXPECT_TRUE(gl::IsOpaqueOnGpu(*photo));
    photo->Apply();
    EXPECT_FALSE(gl::IsOpaqueOnGpu(*photo));
}

// Opaque or not, read from the alpha blocks: a block whose ends are not both 255 may still be opaque
// by its indices, and one transparent texel anywhere makes the image not opaque. DXT1 never counts.
TEST(UiBatch, CompressedImagesAreOpaqueByTheirAlphaBlocks) {
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    auto compress = [&](DxtFormat format) { return CompressDxt(pixels.data(), 8, 4, 4, format, DxtQuality::High); };
    EXPECT_TRUE(DxtIsOpaque(compress(DxtFormat::DXT5).data(), 8, 4, DxtFormat::DXT5));
    EXPECT_FALSE(DxtIsOpaque(compress(DxtFormat::DXT1).data(), 8, 4, DxtFormat::DXT1));
    auto blocks = compress(DxtFormat::DXT5);
    // Second block: ends 0 and 255 (six-value mode), every index 1 (the 255 end): still opaque.
    blocks[16] = 0;
    blocks[17] = 255;
    const std::uint64_t ones = 0x249249249249ull;  // sixteen 3-bit indices of 1
    for (int i = 0; i < 6; ++i) blocks[18 + i] = static_cast<std::uint8_t>(ones >> (8 * i));
    EXPECT_TRUE(DxtIsOpaque(blocks.data(), 8, 4, DxtFormat::DXT5));
    blocks[18] = static_cast<std::uint8_t>(blocks[18] & ~7u);  // its first texel takes index 0: alpha 0
    EXPECT_FALSE(DxtIsOpaque(blocks.data(), 8, 4, DxtFormat::DXT5));
    pixels[8 * 4 * 3 + 7 * 4 + 3] = 254;  // the last texel of the first image, nearly opaque
    EXPECT_FALSE(DxtIsOpaque(compress(DxtFormat::DXT5).data(), 8, 4, DxtFormat::DXT5));
}

TEST(UiBatch, AnInvisibleListDrawsNothing) {
    auto context = GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    auto white = Plain({255, 255, 255, 255});
    UiBatch batch;
    UiDrawList list;
    AddRect(list, *white, 0, 0, kWidth, kHeight, Rgba(0, 255, 0, 0));
    EXPECT_EQ(batch.Draw(list, {}, kWidth, kHeight), 0);
    AddRect(list, *white, 0, 0, 8, 8, Rgba(0, 255, 0, 255));
    EXPECT_EQ(batch.Draw(list, {}, kWidth, kHeight), 1);
}

}  // namespace
}  // namespace engine
