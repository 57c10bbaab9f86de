#pragma once
// Label: a text graphic. Glyphs are rasterised by FreeType at the size they cover on screen (font
// size x canvas scale), so text is crisp at any canvas scale; with no rotation or extra scale the
// glyphs land on whole pixels. The layout is cached and redone only when the text, the settings, the
// rect's size or the canvas scale change.
//
// Unlike images, labels are not raycast targets by default (text over a button must not swallow its
// clicks); turn RaycastTarget on to make a label itself clickable.

#include <memory>
#include <string>

#include "engine/ui/Alignment.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

class Label final : public Graphic {
public:
    ENGINE_FIELDS((Optional, std::string, _text),
                  (Optional, std::shared_ptr<engine::Font>, _font),  // none: Fonts::Regular()
                  (Optional, float, _fontSize, 40.0f),               // canvas units
                  (Inherited, engine::Color, _color, engine::Color::kWhite),
                  (Optional, Alignment, _alignment, Alignment::MiddleCenter),
                  (Optional, bool, _wrap, true),
                  (Optional, float, _lineSpacing, 1.0f))

public:
    Label();
    Label(const Label&) = default;

    const std::string& Text() const { return _text; }
    void Text(std::string value);
    float FontSize() const { return _fontSize; }
    void FontSize(float value) { _fontSize = value; }
    // The font in use; loads the default font when none was given (throws when it is missing).
    std::shared_ptr<engine::Font> Font();
    void Font(std::shared_ptr<engine::Font> font) { _font = std::move(font); }
    Alignment TextAlignment() const { return _alignment; }
    void TextAlignment(Alignment value) { _alignment = value; }
    bool Wrap() const { return _wrap; }
    void Wrap(bool value) { _wrap = value; }

    // The size the text needs on one line per paragraph, in canvas units, at the given canvas scale.
    glm::vec2 PreferredSize(float canvasScale = 1.0f);
    // The current layout at a canvas scale (glyph quads in screen pixels relative to the rect's
    // bottom-left corner). For tests and measuring.
    const TextLayoutResult& Layout(float canvasScale);

    void Paint(UiPaintContext& context) override;

private:
    int PixelSize(float canvasScale) const;

    // Cache key of the last layout.
    struct CacheKey {
        std::string text;
        const engine::Font* font = nullptr;
        int pixelSize = 0;
        glm::vec2 box{-1.0f};
        Alignment alignment = Alignment::UpperLeft;
        bool wrap = false;
        float lineSpacing = 0.0f;
        std::uint64_t atlasGeneration = 0;
    };
    CacheKey _cacheKey;
    TextLayoutResult _layout;
};

}  // namespace engine
