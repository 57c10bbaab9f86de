/*
 * Builds white, anti-aliased shapes and font glyphs as pictures that are places in one atlas
 * texture. A shape method clamps its sizes, makes a text key from them and gives ArtCache::Get a
 * function for the alpha at a point. Get returns the cached picture, or reserves a region, hands
 * the function to the atlas and caches a new picture. The texels may be computed after the method
 * has returned, so these functions capture by value. The cache has no lock, so requests for art
 * must come from one thread at a time.
 */
#include "engine/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

namespace engine {
namespace {

// Art drawn into the art half of the UI atlas, once per key.
class ArtCache {
public:
    // A miss returns null and adds nothing, which lets GlyphPicture test a key before it has
    // anything to draw.
    std::shared_ptr<Picture> Find(const std::string& key) const {
        auto it = _pictures.find(key);
        return it == _pictures.end() ? nullptr : it->second;
    }

    // Draws width x height texels with `coverage(x, y)` (alpha 0..1 for the texel whose centre is at
    // x + 0.5, y + 0.5, origin bottom left) and returns the picture, or the cached one for `key`.
    // The texels may be written later (see UiArt::PaintInBackground), so `coverage` holds copies of
    // all it uses.
    std::shared_ptr<Picture> Get(const std::string& key, int width, int height,
                                 const std::function<float(float, float)>& coverage) {
        // A hit ignores the size and `coverage`, so a key must name everything that changes the
        // texels.
        if (auto cached = Find(key)) return cached;
        UiAtlas& atlas = UiAtlas::Shared();
        UiAtlas::Region region;
        // Allocation comes before the cache insert, so when there is no room nothing is stored
        // under the key.
        if (!atlas.AllocateArt(width, height, region)) {
            throw std::runtime_error("UiArt: no room left in the UI atlas for '" + key + "' (" + std::to_string(width) + "x" +
                                     std::to_string(height) + ")");
        }
        // The picture made next needs only the region's place, so it can be handed out before its
        // texels exist.
        atlas.WriteCoverageLater(region, coverage);
        auto picture = Picture::Create(atlas.Texture(),
                                       Rect{static_cast<float>(region.x), static_cast<float>(region.y),
                                            static_cast<float>(width), static_cast<float>(height)},
                                       {0.5f, 0.5f}, 100.0f);
        _pictures.emplace(key, picture);
        return picture;
    }

private:
    std::map<std::string, std::shared_ptr<Picture>> _pictures;
};

// Built on the first request. Its shared pointers keep each picture alive after the callers have
// dropped theirs.
ArtCache& Atlas() {
    static ArtCache cache;
    return cache;
}

// Signed distance from p to a rounded box centred at c with half size h and corner radius r.
float RoundedBoxDistance(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
    // q is how far p lies past the inner box whose corners are the centres of the corner arcs.
    // Outside that box the length term counts, inside it the min term does. With r = 8, h = (9, 9)
    // and c = (9, 9), the point (0.5, 9) has q = (7.5, -1) and distance 7.5 - 8 = -0.5, while
    // (0.5, 0.5) has about 10.6 - 8 = 2.6.
    const glm::vec2 q = glm::abs(p - c) - (h - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float CoverageFromDistance(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

std::shared_ptr<Picture> UiArt::RoundedRect(int radius) {
    // Clamped before the key is built, so zero and negative radii share the picture of radius 1.
    // RoundedBorder has to clamp the same way for its slices to meet the corners.
    radius = std::max(1, radius);
    // Corners plus a 2-pixel middle that stretches.
    const int size = 2 * radius + 2;
    const float half = static_cast<float>(size) * 0.5f;
    return Atlas().Get("rounded:" + std::to_string(radius), size, size, [=](float x, float y) {
        return CoverageFromDistance(RoundedBoxDistance({x, y}, {half, half}, {half, half}, static_cast<float>(radius)));
    });
}

// For radius 8 the picture is 18 texels across, so borders of 8 leave the middle 2 to stretch.
glm::vec4 UiArt::RoundedBorder(int radius) {
    const float r = static_cast<float>(std::max(1, radius));
    return {r, r, r, r};
}

std::shared_ptr<Picture> UiArt::Disc(int diameter) {
    diameter = std::max(2, diameter);
    const float radius = static_cast<float>(diameter) * 0.5f;
    return Atlas().Get("disc:" + std::to_string(diameter), diameter, diameter, [=](float x, float y) {
        return CoverageFromDistance(glm::length(glm::vec2(x, y) - glm::vec2(radius)) - radius);
    });
}

std::shared_ptr<Picture> UiArt::Ring(int diameter, int thickness) {
    diameter = std::max(2, diameter);
    // At most half the diameter, so the inner radius cannot drop below 0.
    thickness = std::clamp(thickness, 1, diameter / 2);
    const float outer = static_cast<float>(diameter) * 0.5f;
    const float inner = outer - static_cast<float>(thickness);
    return Atlas().Get("ring:" + std::to_string(diameter) + ":" + std::to_string(thickness), diameter, diameter,
                       [=](float x, float y) {
                           const float d = glm::length(glm::vec2(x, y) - glm::vec2(outer));
                           // The lower of the two coverages keeps what is inside the outer circle
                           // and outside the inner one. With diameter 10 and thickness 2 the radii
                           // are 5 and 3: d = 4 gives 1 and d = 3 gives 0.5.
                           return std::min(CoverageFromDistance(d - outer), CoverageFromDistance(inner - d));
                       });
}

std::shared_ptr<Picture> UiArt::GlyphPicture(const std::shared_ptr<Font>& font, char32_t codepoint, int size) {
    if (!font) throw std::invalid_argument("UiArt::GlyphPicture: no font");
    size = std::max(8, size);
    // Keyed by the font's file, not the Font object, so two fonts with the same file share the
    // picture.
    const std::string key = "glyph:" + font->File().string() + ":" + std::to_string(static_cast<std::uint32_t>(codepoint)) +
                            ":" + std::to_string(size);
    // Get would find it too, but only after the glyph had been rasterised again.
    if (auto cached = Atlas().Find(key)) return cached;
    if (!font->HasCharacter(codepoint)) {
        throw std::runtime_error("UiArt: the font '" + font->File().string() + "' has no glyph U+" +
                                 fmt::format("{:04X}", static_cast<std::uint32_t>(codepoint)));
    }
    // Rasterise a little under the square so the glyph's extents fit, then centre its bitmap.
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(size) * 0.8f));
    Font::Bitmap glyph = font->Render(codepoint, pixelSize);
    // Size 32 starts at 26 pixels and shrinks by 2 until the bitmap is at most 30 each way, which
    // leaves a margin. The loop also stops once pixelSize is 4 or less, whatever the bitmap's
    // size.
    while ((glyph.width > size - 2 || glyph.height > size - 2) && pixelSize > 4) {
        pixelSize -= 2;
        glyph = font->Render(codepoint, pixelSize);
    }
    const int offsetX = (size - glyph.width) / 2;
    const int offsetY = (size - glyph.height) / 2;
    // Shared, so copies of the drawing function do not copy the pixels and the bitmap outlives
    // this call.
    auto bitmap = std::make_shared<const Font::Bitmap>(std::move(glyph));
    return Atlas().Get(key, size, size, [bitmap, offsetX, offsetY](float x, float y) {
        const Font::Bitmap& glyph = *bitmap;
        // x arrives as a texel centre such as 7.5, and the cast turns it back into texel 7.
        const int gx = static_cast<int>(x) - offsetX;
        const int gyFromBottom = static_cast<int>(y) - offsetY;
        if (gx < 0 || gyFromBottom < 0 || gx >= glyph.width || gyFromBottom >= glyph.height) return 0.0f;
        const int row = glyph.height - 1 - gyFromBottom;  // bitmap rows run top to bottom
        return static_cast<float>(glyph.pixels[static_cast<std::size_t>(row) * glyph.width + gx]) / 255.0f;
    });
}

const std::shared_ptr<Texture2D>& UiArt::AtlasTexture() { return UiAtlas::Shared().Texture(); }

void UiArt::PaintInBackground(bool on) { UiAtlas::Shared().PaintLater(on); }

}  // namespace engine
