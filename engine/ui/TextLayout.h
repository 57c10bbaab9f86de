#pragma once
// Text layout: places the glyphs of a UTF-8 string in a box, in whole pixels, with line breaks,
// word wrap and alignment. Pure logic over a Font, so tests reach it without a scene or GL.

#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Alignment.h"

namespace engine {

class Font;

struct TextLayoutSettings {
    int pixelSize = 32;
    float boxWidth = 0.0f;   // pixels
    float boxHeight = 0.0f;  // pixels
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;           // break lines at spaces (or inside a word too long for a line)
    float lineSpacing = 1.0f;   // multiple of the font's line height
};

struct PlacedGlyph {
    Rect quad;  // pixels, relative to the box's bottom-left corner, y up
    Rect uv;    // glyph atlas coordinates for the quad's corners (bottom-left to top-right)
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    glm::vec2 size{0.0f};  // width of the widest line and height of the block, pixels
    int lineCount = 0;
};

// Lays out `text` into `out` (its vectors are reused; a steady text allocates nothing). Invalid UTF-8
// bytes show as U+FFFD. A newline starts a new line.
void LayoutText(Font& font, std::string_view text, const TextLayoutSettings& settings, TextLayoutResult& out);

// Decodes UTF-8 into code points (appending to `out`).
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
