#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "game/finishing/BlurredStill.h"

namespace {

using namespace Corvane::Covertake;

// A 160 x 240 texture: red on the left half, blue on the right half, optionally compressed with mips.
std::shared_ptr<engine::Texture2D> SplitTexture(bool compressed) {
    constexpr int w = 160, h = 240;
    auto texture = engine::Texture2D::Create(w, h, engine::TextureFormat::RGBA32, compressed ? engine::Mipmaps::Full : engine::Mipmaps::None);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool left = x < w / 2;
            p[0] = left ? 240 : 20;
            p[1] = 20;
            p[2] = left ? 20 : 240;
            p[3] = 255;
        }
    }
    texture->SetPixels(pixels);
    if (compressed) texture->Compress(engine::CompressionQuality::High);
    return texture;
}

glm::vec3 Pixel(const engine::Picture& picture, int x, int y) {
    const engine::Color32 c = picture.Texture()->GetPixel(x, y);
    return glm::vec3(c.r, c.g, c.b) / 255.0f;
}

// The still is the photo's rect, small, softened and dimmed toward the shade: from a compressed photo
// (read from a small mip level) and an uncompressed one alike.
TEST(BlurredStill, IsThePhotosRectSoftenedAndDimmed) {
    const StillLook look;
    struct Case {
        const char* what;
        bool compressed;
        engine::Rect rect;
        float redShare;  // of the rect
    } cases[] = {
        {"whole, compressed", true, {0.0f, 0.0f, 160.0f, 240.0f}, 0.5f},
        {"whole, plain", false, {0.0f, 0.0f, 160.0f, 240.0f}, 0.5f},
        {"the red half only", true, {0.0f, 0.0f, 80.0f, 240.0f}, 1.0f},
        {"a rect mostly over blue", false, {60.0f, 40.0f, 80.0f, 160.0f}, 0.25f},
    };
    for (const Case& c : cases) {
        auto photo = engine::Picture::Create(SplitTexture(c.compressed), c.rect, {0.5f, 0.5f}, 100.0f);
        const std::shared_ptr<engine::Picture> still = BlurredStill(photo.get(), look);
        ASSERT_TRUE(still) << c.what;
        const int w = still->Texture()->Width(), h = still->Texture()->Height();
        EXPECT_EQ(h, kStillHeight) << c.what;
        EXPECT_NEAR(static_cast<float>(w) / h, c.rect.width / c.rect.height, 0.05f) << c.what << ": the photo's aspect";
        glm::vec3 mean(0.0f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) mean += Pixel(*still, x, y);
        }
        mean /= static_cast<float>(w * h);
        const float red = (240.0f * c.redShare + 20.0f * (1.0f - c.redShare)) / 255.0f;
        const float blue = (20.0f * c.redShare + 240.0f * (1.0f - c.redShare)) / 255.0f;
        EXPECT_NEAR(mean.r, red * look.keep + look.shade.r * (1.0f - look.keep), 0.03f) << c.what;
        EXPECT_NEAR(mean.b, blue * look.keep + look.shade.b * (1.0f - look.keep), 0.03f) << c.what;
        EXPECT_LT(std::max(mean.r, mean.b), 0.5f) << c.what << ": dimmed";
    }
    // The red-blue edge is soft: the columns around the middle step through in-between colours.
    auto photo = engine::Picture::Create(SplitTexture(false), {0.0f, 0.0f, 160.0f, 240.0f}, {0.5f, 0.5f}, 100.0f);
    const auto still = BlurredStill(photo.get(), look);
    const int middle = still->Texture()->Width() / 2;
    const float far = Pixel(*still, 0, kStillHeight / 2).r;
    const float near = Pixel(*still, middle - 1, kStillHeight / 2).r;
    const float low = Pixel(*still, still->Texture()->Width() - 1, kStillHeight / 2).r;
    EXPECT_LT(near, far - 0.01f);
    EXPECT_GT(near, low + 0.01f);
}

TEST(BlurredStill, NoPhotoGivesNoStill) {
    EXPECT_EQ(BlurredStill(nullptr), nullptr);
}

}  // namespace
