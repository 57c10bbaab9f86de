/*
 * Turns UTF-8 text into positioned glyph quads: decode to code points, break into measured lines,
 * then place each line from the top of the block down. LayoutText is the entry point and repeats
 * the whole pass when the atlas generation changed during it. Fetching a glyph may clear the
 * atlas, which is why glyphs are held as copies. Measuring and placing apply the same advance and
 * kerning, so a change to one must be made in the other or alignment drifts.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

// An invalid sequence consumes one byte and decoding resumes at the next. The bytes E2 82 at the
// end of the text therefore give two U+FFFD: E2 needs three bytes, and 82 cannot start a
// character.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = bytes[i];
        // Stays 0 for bytes that cannot lead a sequence, which makes the validity test below fail.
        int length = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            length = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
                cp = (cp << 6) | (next & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, and is rejected. Testing
        // valid first also keeps a bad length from being used.
        if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (valid) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
        }
    }
}

namespace {

struct Line {
    std::size_t begin;  // code point range [begin, end)
    std::size_t end;
    float width;
};

// How far the pen moves for cp, including kerning against the character before it. A previous of 0
// marks the start of a line, where no kerning applies.
float Advance(Font& font, char32_t cp, char32_t previous, int px) {
    // Copies: asking for another glyph may clear the cache the references point into.
    const Font::Glyph glyph = font.GetGlyph(cp, px);
    float kerning = 0.0f;
    if (previous) kerning = font.Kerning(font.GetGlyph(previous, px).glyphIndex, glyph.glyphIndex, px);
    return glyph.advance + kerning;
}

}  // namespace

namespace {
void LayoutOnce(Font& font, std::string_view text, const TextLayoutSettings& settings, TextLayoutResult& out) {
    // Scratch space kept between calls, so laying out the same text again allocates nothing.
    static thread_local std::vector<char32_t> codepoints;
    // Both vectors are shared by all calls on a thread, so this function must not be entered again
    // on that thread while it is running.
    static thread_local std::vector<Line> lines;
    codepoints.clear();
    lines.clear();
    out.glyphs.clear();
    out.size = {0.0f, 0.0f};
    out.lineCount = 0;
    DecodeUtf8(text, codepoints);

    const int px = std::max(1, settings.pixelSize);
    const float maxWidth = settings.boxWidth;

    // Break into lines. A wrap breaks at the last space on the line (the space is dropped); a word
    // wider than the box breaks before the character that does not fit.
    std::size_t lineBegin = 0;
    float width = 0.0f;
    std::size_t lastSpace = std::string_view::npos;
    float widthAtSpace = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const char32_t cp = codepoints[i];
        if (cp == U'\n') {
            lines.push_back({lineBegin, i, width});
            lineBegin = i + 1;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            previous = 0;
            continue;
        }
        const float advance = Advance(font, cp, previous, px);
        // Requiring i > lineBegin puts at least one character on a line even when the box is
        // narrower than a glyph. A space does not trigger a wrap but may hang past the edge. With
        // a box of 50 and 10 per character, "abcd ef" reaches 50 at the space, then the e
        // overflows and "abcd" becomes a line of width 40.
        if (settings.wrap && maxWidth > 0.0f && width + advance > maxWidth && i > lineBegin && cp != U' ') {
            if (lastSpace != std::string_view::npos) {
                lines.push_back({lineBegin, lastSpace, widthAtSpace});
                lineBegin = lastSpace + 1;
                // Re-measure what moved to the new line.
                width = 0.0f;
                previous = 0;
                for (std::size_t k = lineBegin; k < i; ++k) {
                    width += Advance(font, codepoints[k], previous, px);
                    previous = codepoints[k];
                }
            } else {
                lines.push_back({lineBegin, i, width});
                lineBegin = i;
                width = 0.0f;
                previous = 0;
            }
            // No space lies between the old break and i, so the new line has no break point yet.
            lastSpace = std::string_view::npos;
            // Measured afresh because the earlier advance may include kerning against a character
            // that stayed on the previous line.
            width += Advance(font, cp, previous, px);
            previous = cp;
            continue;
        }
        if (cp == U' ') {
            lastSpace = i;
            // Taken before the space is added, since a wrap here drops it.
            widthAtSpace = width;
        }
        width += advance;
        previous = cp;
    }
    // Pushed unconditionally, so empty text still counts as one line and a trailing newline adds
    // an empty last line.
    lines.push_back({lineBegin, codepoints.size(), width});
    // Trailing spaces do not count toward a line's width for alignment.
    for (Line& line : lines) {
        float trimmed = line.width;
        std::size_t end = line.end;
        while (end > line.begin && codepoints[end - 1] == U' ') {
            --end;
            trimmed -= font.GetGlyph(U' ', px).advance;
        }
        line.width = std::max(0.0f, trimmed);
    }

    const Font::Metrics metrics = font.GetMetrics(px);
    const float lineHeight = std::round(metrics.lineHeight * settings.lineSpacing);
    const float ascender = std::round(metrics.ascender);
    const float descender = std::round(metrics.descender);
    const int lineCount = static_cast<int>(lines.size());
    // The descender is subtracted, so a negative one adds height. Ascender 30, descender -10 and
    // line height 45 give 40 + 90 = 130 for three lines.
    const float blockHeight = ascender - descender + lineHeight * static_cast<float>(lineCount - 1);
    const float alignX = HorizontalFraction(settings.alignment);
    const float fromTop = VerticalFractionFromTop(settings.alignment);
    // Top of the block, measured up from the box's bottom.
    const float blockTop = std::round(settings.boxHeight - (settings.boxHeight - blockHeight) * fromTop);

    float widest = 0.0f;
    for (int l = 0; l < lineCount; ++l) {
        const Line& line = lines[static_cast<std::size_t>(l)];
        widest = std::max(widest, line.width);
        const float baseline = blockTop - ascender - lineHeight * static_cast<float>(l);
        // A line wider than the box makes the slack negative, so centred text overflows on both
        // sides.
        float pen = std::round((settings.boxWidth - line.width) * alignX);
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t cp = codepoints[i];
            const Font::Glyph glyph = font.GetGlyph(cp, px);
            if (prev) pen += font.Kerning(font.GetGlyph(prev, px).glyphIndex, glyph.glyphIndex, px);
            // Glyphs without a bitmap produce no quad but still advance the pen below.
            if (glyph.width > 0 && glyph.height > 0) {
                // Only the drawn position is rounded; the pen keeps its fraction so errors do not
                // add up. Advances of 10.4 draw at 0, 10 and 21 rather than 0, 10 and 20.
                const float x = std::round(pen) + static_cast<float>(glyph.left);
                const float top = baseline + static_cast<float>(glyph.top);
                PlacedGlyph placed;
                placed.quad = Rect{x, top - static_cast<float>(glyph.height), static_cast<float>(glyph.width),
                                   static_cast<float>(glyph.height)};
                placed.uv = Rect::MinMax(glyph.uvMin.x, glyph.uvMin.y, glyph.uvMax.x, glyph.uvMax.y);
                out.glyphs.push_back(placed);
            }
            pen += glyph.advance;
            prev = cp;
        }
    }
    out.size = {widest, blockHeight};
    out.lineCount = lineCount;
}

}  // namespace

void LayoutText(Font& font, std::string_view text, const TextLayoutSettings& settings, TextLayoutResult& out) {
    // A full atlas is cleared while glyphs are added; what was placed before that points at wiped
    // texels, so lay out once more into the fresh atlas.
    const std::uint64_t generation = UiAtlas::Shared().GlyphGeneration();
    LayoutOnce(font, text, settings, out);
    // LayoutOnce empties out before filling it, so the second pass replaces the stale quads
    // instead of adding to them.
    if (UiAtlas::Shared().GlyphGeneration() != generation) LayoutOnce(font, text, settings, out);
}

}  // namespace engine
