#include "game/finishing/BlurredStill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCompression.h"

namespace Corvane::Covertake {

namespace {

// One box blur of radius 2 along rows or columns, the edges clamped.
void BoxBlur(std::vector<float>& rgb, int width, int height, bool alongRows) {
    const std::vector<float> source = rgb;
    const int length = alongRows ? width : height;
    const int lines = alongRows ? height : width;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int k = -2; k <= 2; ++k) {
                const int j = std::clamp(i + k, 0, length - 1);
                const int x = alongRows ? j : line;
                const int y = alongRows ? line : j;
                const float* p = &source[(static_cast<std::size_t>(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            const int x = alongRows ? i : line;
            const int y = alongRows ? line : i;
            float* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) out[c] = sum[c] / 5.0f;
        }
    }
}

}  // namespace

std::shared_ptr<engine::Picture> BlurredStill(const engine::Picture* photo, const StillLook& look) {
    if (!photo || !photo->Texture()) return nullptr;
    const engine::Texture2D& texture = *photo->Texture();
    const engine::Rect rect = photo->Rect();
    if (rect.width < 1.0f || rect.height < 1.0f) return nullptr;

    // The smallest stored level that still has about twice the still's rows: a compressed photo keeps
    // its mip levels on the CPU, so only that level is decoded.
    int level = 0;
    if (texture.IsCompressed()) {
        while (level + 1 < texture.StoredLevelCount() && rect.height / static_cast<float>(2 << level) >= 2.0f * kStillHeight) ++level;
    }
    const int levelWidth = std::max(1, texture.Width() >> level);
    const int levelHeight = std::max(1, texture.Height() >> level);
    std::vector<std::uint8_t> pixels;
    if (texture.IsCompressed()) {
        const engine::DxtFormat format = texture.Format() == engine::TextureFormat::DXT1 ? engine::DxtFormat::DXT1 : engine::DxtFormat::DXT5;
        pixels = engine::DecodeDxt(texture.LevelData(level).data(), levelWidth, levelHeight, format);
    } else {
        pixels = texture.GetPixelsRGBA();
    }
    if (pixels.size() < static_cast<std::size_t>(levelWidth) * levelHeight * 4) return nullptr;

    // The picture's rect on that level, averaged down to the still's size.
    const float factor = static_cast<float>(1 << level);
    const float x0 = rect.x / factor, y0 = rect.y / factor;
    const float w = rect.width / factor, h = rect.height / factor;
    const int height = kStillHeight;
    const int width = std::max(1, static_cast<int>(std::lround(kStillHeight * rect.width / rect.height)));
    std::vector<float> rgb(static_cast<std::size_t>(width) * height * 3, 0.0f);
    for (int y = 0; y < height; ++y) {
        const int sy0 = std::clamp(static_cast<int>(y0 + h * y / height), 0, levelHeight - 1);
        const int sy1 = std::clamp(static_cast<int>(y0 + h * (y + 1) / height), sy0 + 1, levelHeight);
        for (int x = 0; x < width; ++x) {
            const int sx0 = std::clamp(static_cast<int>(x0 + w * x / width), 0, levelWidth - 1);
            const int sx1 = std::clamp(static_cast<int>(x0 + w * (x + 1) / width), sx0 + 1, levelWidth);
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(sy) * levelWidth + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            const float count = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            for (int c = 0; c < 3; ++c) rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = sum[c] / count / 255.0f;
        }
    }
    for (int pass = 0; pass < look.blurPasses; ++pass) {
        BoxBlur(rgb, width, height, true);
        BoxBlur(rgb, width, height, false);
    }

    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    const float shade[3] = {look.shade.r, look.shade.g, look.shade.b};
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        for (int c = 0; c < 3; ++c) {
            const float v = rgb[i * 3 + c] * look.keep + shade[c] * (1.0f - look.keep);
            out[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
        }
        out[i * 4 + 3] = 255;
    }
    auto still = engine::Texture2D::Create(width, height, engine::TextureFormat::RGB24, engine::Mipmaps::None);
    still->Name("Blurred Still");
    still->Filter(engine::FilterMode::Bilinear);
    still->Wrap(engine::WrapMode::Clamp);
    still->SetPixels(out);
    still->Apply();
    return engine::Picture::Create(std::move(still), engine::Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
                                   {0.5f, 0.5f}, 100.0f);
}

}  // namespace Corvane::Covertake
