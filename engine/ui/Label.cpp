/*
 * Turns a string into textured quads for the UI canvas. Paint asks Layout for glyphs placed in
 * screen pixels and emits each as a quad sampling the shared glyph atlas. The setters only store
 * values; a change is noticed when Layout next compares its cache key with the current state.
 * PreferredSize lays the text out into a local result, so measuring leaves the cached layout
 * alone.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Label::Label() { RaycastTarget(false); }

void Label::Text(std::string value) { _text = std::move(value); }

std::shared_ptr<engine::Font> Label::Font() {
    if (!_font) _font = Fonts::Regular();
    return _font;
}

int Label::PixelSize(float canvasScale) const {
    return std::max(1, static_cast<int>(std::lround(_fontSize * canvasScale)));
}

const TextLayoutResult& Label::Layout(float canvasScale) {
    engine::Font& font = *Font();
    const int px = PixelSize(canvasScale);
    const glm::vec2 box = GetRectTransform().Size() * canvasScale;
    // The generation belongs to the key because clearing the atlas makes the cached uvs stale even
    // when the text and settings are unchanged.
    const std::uint64_t generation = UiAtlas::Shared().GlyphGeneration();
    CacheKey& key = _cacheKey;
    const bool same = key.font == &font && key.pixelSize == px && key.box == box && key.alignment == _alignment &&
                      key.wrap == _wrap && key.lineSpacing == _lineSpacing &&
                      key.atlasGeneration == generation && key.text == _text;
    if (!same) {
        TextLayoutSettings settings;
        settings.pixelSize = px;
        settings.boxWidth = box.x;
        settings.boxHeight = box.y;
        settings.alignment = _alignment;
        settings.wrap = _wrap;
        settings.lineSpacing = _lineSpacing;
        LayoutText(font, _text, settings, _layout);
        key.text = _text;
        key.font = &font;
        key.pixelSize = px;
        key.box = box;
        key.alignment = _alignment;
        key.wrap = _wrap;
        key.lineSpacing = _lineSpacing;
        // Read again instead of reusing generation: LayoutText can itself cause the atlas to be
        // cleared, and storing the older number would force another layout on the next call.
        key.atlasGeneration = UiAtlas::Shared().GlyphGeneration();
    }
    // The reference points at the member, so a later call with a different key overwrites what the
    // caller is holding.
    return _layout;
}

glm::vec2 Label::PreferredSize(float canvasScale) {
    engine::Font& font = *Font();
    TextLayoutSettings settings;
    settings.pixelSize = PixelSize(canvasScale);
    // With wrap off only newlines break lines, so the box sizes left at zero do not affect the
    // measured size.
    settings.wrap = false;
    settings.alignment = Alignment::UpperLeft;
    TextLayoutResult result;
    LayoutText(font, _text, settings, result);
    return result.size / canvasScale;
}

void Label::Paint(UiPaintContext& context) {
    if (_text.empty()) return;
    const float scale = context.canvasScale;
    const TextLayoutResult& layout = Layout(scale);
    if (layout.glyphs.empty()) return;
    const Rect rect = GetRectTransform().LocalRect();
    const std::uint32_t color = DrawColor(context);
    const Texture2D* atlas = UiAtlas::Shared().Texture().get();
    const glm::mat4& m = context.localToWorld;
    // Axis-aligned at exactly the canvas scale: place the glyphs texel for pixel on whole pixels.
    const bool pixelExact = std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f &&
                            std::abs(m[0][0] - scale) < 1e-4f * scale && std::abs(m[1][1] - scale) < 1e-4f * scale;
    if (pixelExact) {
        const glm::vec2 origin(m * glm::vec4(rect.XMin(), rect.YMin(), 0.0f, 1.0f));
        // Only the rect's corner is rounded. The quads are already in whole pixels, so adding them
        // to a whole origin keeps every texel on one pixel.
        const glm::vec2 snapped(std::round(origin.x), std::round(origin.y));
        for (const PlacedGlyph& glyph : layout.glyphs) {
            const Rect& q = glyph.quad;
            const glm::vec2 corners[4] = {snapped + glm::vec2(q.XMin(), q.YMin()), snapped + glm::vec2(q.XMin(), q.YMax()),
                                          snapped + glm::vec2(q.XMax(), q.YMax()), snapped + glm::vec2(q.XMax(), q.YMin())};
            const Rect& uv = glyph.uv;
            const glm::vec2 uvs[4] = {{uv.XMin(), uv.YMin()}, {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}};
            context.list.AddQuad(atlas, corners, uvs, color, context.clip);
        }
        return;
    }
    // The layout is in pixels at the canvas scale while PaintQuad is given a local rect, so quads
    // are divided back: at scale 2 a glyph 30 pixels wide becomes 15 units.
    const float inverse = 1.0f / scale;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const Rect& q = glyph.quad;
        const Rect local{rect.XMin() + q.XMin() * inverse, rect.YMin() + q.YMin() * inverse, q.width * inverse, q.height * inverse};
        PaintQuad(context, atlas, local, glyph.uv, color);
    }
}

}  // namespace engine
