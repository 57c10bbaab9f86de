#include "engine/ui/TextPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// A rectangle of the layout plane: whole pixels, y down from the first line's baseline.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive

    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Box Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Box United(const Box& other) const {
        if (Empty()) return other;
        if (other.Empty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

// Coverage (0..1) over a box of the layout plane, rows top to bottom; zero outside the box.
struct Mask {
    Box box;
    std::vector<float> value;

    explicit Mask(const Box& b) : box(b), value(static_cast<std::size_t>(std::max(0, b.Width())) * std::max(0, b.Height()), 0.0f) {}
    float At(int x, int y) const {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 0.0f;
        return value[static_cast<std::size_t>(y - box.top) * box.Width() + (x - box.left)];
    }
    float& Ref(int x, int y) { return value[static_cast<std::size_t>(y - box.top) * box.Width() + (x - box.left)]; }
};

struct PlacedGlyphBitmap {
    int x = 0, y = 0;  // top-left corner in the layout plane
    const Font::Bitmap* bitmap = nullptr;
};

// Places every glyph: pen, kerning and tracking per line, lines stacked and aligned.
std::vector<PlacedGlyphBitmap> PlaceGlyphs(Font& font, std::string_view text, const TextPictureStyle& style,
                                           std::unordered_map<char32_t, Font::Bitmap>& bitmaps) {
    std::vector<char32_t> codepoints;
    DecodeUtf8(text, codepoints);
    const int px = std::max(1, style.pixelSize);
    const float lineHeight = font.GetMetrics(px).lineHeight * style.lineSpacing;

    struct Line {
        std::size_t first = 0, end = 0;  // range of `placed`
        float width = 0.0f;
    };
    std::vector<PlacedGlyphBitmap> placed;
    std::vector<Line> lines(1);
    float pen = 0.0f;
    std::uint32_t previous = 0;
    bool lineStart = true;
    for (const char32_t cp : codepoints) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            lines.back().end = placed.size();
            lines.back().width = pen;
            lines.push_back({placed.size(), placed.size(), 0.0f});
            pen = 0.0f;
            previous = 0;
            lineStart = true;
            continue;
        }
        auto found = bitmaps.find(cp);
        if (found == bitmaps.end()) found = bitmaps.emplace(cp, font.Render(cp, px)).first;
        const Font::Bitmap& bitmap = found->second;
        if (!lineStart) pen += style.tracking;
        if (previous != 0) pen += font.Kerning(previous, bitmap.glyphIndex, px);
        const int baseline = static_cast<int>(std::lround(static_cast<float>(lines.size() - 1) * lineHeight));
        placed.push_back({static_cast<int>(std::lround(pen)) + bitmap.left, baseline - bitmap.top, &bitmap});
        pen += bitmap.advance;
        previous = bitmap.glyphIndex;
        lineStart = false;
    }
    lines.back().end = placed.size();
    lines.back().width = pen;

    float widest = 0.0f;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    const float fraction = HorizontalFraction(style.alignment);
    for (const Line& line : lines) {
        const int shift = static_cast<int>(std::lround((widest - line.width) * fraction));
        for (std::size_t i = line.first; i < line.end; ++i) placed[i].x += shift;
    }
    return placed;
}

// How many pixels Grow reaches out: the farthest whole distance d with d < radius + 1.
int GrowReach(float radius) { return std::max(0, static_cast<int>(std::ceil(radius + 1.0f)) - 1); }

// The mask grown by `radius` pixels with round corners. A pixel of coverage c has the glyph's edge
// about c - 0.5 pixels past its centre, so a pixel at distance d from it lies d - c + 0.5 from the
// edge and is covered by radius + c - d of the grown mask (clamped to 0..1); each pixel takes the
// most any covered pixel within reach gives it. The grown edge is as smooth as the glyph's own.
Mask Grow(const Mask& mask, float radius) {
    const int reach = GrowReach(radius);
    struct Tap {
        int dx, dy;
        float distance;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const float distance = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
            if (distance < radius + 1.0f) taps.push_back({dx, dy, distance});
        }
    }
    Mask grown(mask.box.Grown(reach));
    for (int y = grown.box.top; y < grown.box.bottom; ++y) {
        for (int x = grown.box.left; x < grown.box.right; ++x) {
            float strongest = 0.0f;
            for (const Tap& tap : taps) {
                const float coverage = mask.At(x + tap.dx, y + tap.dy);
                if (coverage <= 0.0f) continue;
                strongest = std::max(strongest, std::clamp(radius + coverage - tap.distance, 0.0f, 1.0f));
                if (strongest >= 1.0f) break;
            }
            grown.Ref(x, y) = strongest;
        }
    }
    return grown;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TextPixels RenderTextPixels(Font& font, std::string_view text, const TextPictureStyle& style) {
    if (style.canvas == TextCanvas::Fixed &&
        (style.canvasSize.x < 1 || style.canvasSize.y < 1 || style.canvasSize.x > kMaxTextPictureSide ||
         style.canvasSize.y > kMaxTextPictureSide)) {
        throw std::invalid_argument("Text picture: a fixed canvas of " + SizeText(style.canvasSize.x, style.canvasSize.y) +
                                    " pixels is outside 1 .. " + std::to_string(kMaxTextPictureSide) + " per side");
    }
    std::unordered_map<char32_t, Font::Bitmap> bitmaps;
    const std::vector<PlacedGlyphBitmap> placed = PlaceGlyphs(font, text, style, bitmaps);

    Box inked;
    for (const PlacedGlyphBitmap& glyph : placed) {
        inked = inked.United({glyph.x, glyph.y, glyph.x + glyph.bitmap->width, glyph.y + glyph.bitmap->height});
    }
    // What will be drawn, worked out before any mask is allocated so that a huge text is refused cheaply.
    const bool outlined = style.outline && style.outline->width > 0.0f && !inked.Empty();
    const int outlineReach = outlined ? GrowReach(style.outline->width) : 0;
    const Box outlinedBox = inked.Empty() ? inked : inked.Grown(outlineReach);
    const int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadow->offset.x)) : 0;
    const int shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadow->offset.y)) : 0;
    const Box drawn = style.shadow ? outlinedBox.United(outlinedBox.Moved(shadowX, shadowY)) : outlinedBox;
    if (drawn.Width() > kMaxTextPictureSide || drawn.Height() > kMaxTextPictureSide) {
        throw std::invalid_argument("Text picture: the text would be " + SizeText(drawn.Width(), drawn.Height()) +
                                    " pixels, above the limit of " + std::to_string(kMaxTextPictureSide) + " per side");
    }

    Mask fill(inked);
    for (const PlacedGlyphBitmap& glyph : placed) {
        const Font::Bitmap& bitmap = *glyph.bitmap;
        for (int row = 0; row < bitmap.height; ++row) {
            for (int column = 0; column < bitmap.width; ++column) {
                const float coverage = bitmap.pixels[static_cast<std::size_t>(row) * bitmap.width + column] / 255.0f;
                float& value = fill.Ref(glyph.x + column, glyph.y + row);
                value = coverage + value * (1.0f - coverage);  // overlapping glyphs blend like paint
            }
        }
    }
    const std::optional<Mask> outline = outlined ? std::optional<Mask>(Grow(fill, style.outline->width)) : std::nullopt;
    const Mask& body = outline ? *outline : fill;  // what the shadow is the shadow of

    // The canvas and where the layout plane's origin lies on it (canvas pixels, rows top to bottom).
    int width = 0, height = 0, originX = 0, originY = 0;
    if (style.canvas == TextCanvas::Fixed) {
        width = style.canvasSize.x;
        height = style.canvasSize.y;
        originX = static_cast<int>(std::lround(static_cast<float>(width - drawn.Width()) * HorizontalFraction(style.alignment))) - drawn.left;
        originY = static_cast<int>(std::lround(static_cast<float>(height - drawn.Height()) * VerticalFractionFromTop(style.alignment))) - drawn.top;
    } else {
        const int padding = std::max(0, style.padding);
        width = std::max(1, drawn.Width() + 2 * padding);
        height = std::max(1, drawn.Height() + 2 * padding);
        if (width > kMaxTextPictureSide || height > kMaxTextPictureSide) {
            throw std::invalid_argument("Text picture: with its padding the picture would be " + SizeText(width, height) +
                                        " pixels, above the limit of " + std::to_string(kMaxTextPictureSide) + " per side");
        }
        originX = padding - drawn.left;
        originY = padding - drawn.top;
    }

    struct Layer {
        const Mask* mask;
        Color color;
        int dx, dy;  // where the mask is drawn, relative to its place in the layout plane
    };
    std::vector<Layer> layers;  // back to front
    if (style.shadow) layers.push_back({&body, style.shadow->color, shadowX, shadowY});
    if (outline) layers.push_back({&*outline, style.outline->color, 0, 0});
    layers.push_back({&fill, style.color, 0, 0});

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (int cy = 0; cy < height; ++cy) {
        const int y = cy - originY;
        std::uint8_t* out = &rgba[static_cast<std::size_t>(height - 1 - cy) * width * 4];  // textures run bottom-up
        for (int cx = 0; cx < width; ++cx, out += 4) {
            const int x = cx - originX;
            // Premultiplied "over", back to front.
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (const Layer& layer : layers) {
                const float alpha = layer.color.a * layer.mask->At(x - layer.dx, y - layer.dy);
                if (alpha <= 0.0f) continue;
                r = layer.color.r * alpha + r * (1.0f - alpha);
                g = layer.color.g * alpha + g * (1.0f - alpha);
                b = layer.color.b * alpha + b * (1.0f - alpha);
                a = alpha + a * (1.0f - alpha);
            }
            if (a <= 0.0f) continue;
            out[0] = ToByte(r / a);
            out[1] = ToByte(g / a);
            out[2] = ToByte(b / a);
            out[3] = ToByte(a);
        }
    }

    return TextPixels{width, height, std::move(rgba), style.pixelsPerUnit};
}

std::shared_ptr<Picture> MakeTextPicture(const TextPixels& pixels) {
    auto texture = Texture2D::Create(pixels.width, pixels.height);
    texture->SetPixels(pixels.rgba);
    texture->Apply();
    return Picture::Create(std::move(texture),
                           Rect{0.0f, 0.0f, static_cast<float>(pixels.width), static_cast<float>(pixels.height)},
                           {0.5f, 0.5f}, pixels.pixelsPerUnit);
}

std::shared_ptr<Picture> RenderTextPicture(Font& font, std::string_view text, const TextPictureStyle& style) {
    return MakeTextPicture(RenderTextPixels(font, text, style));
}

std::shared_ptr<Picture> RenderTextPicture(const std::filesystem::path& fontFile, std::string_view text,
                                           const TextPictureStyle& style) {
    const std::shared_ptr<Font> font = Font::Load(fontFile);
    return RenderTextPicture(*font, text, style);
}

}  // namespace engine
