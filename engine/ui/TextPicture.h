#pragma once
// Text pictures: a string drawn into a picture's CPU pixels (a title, a caption, a cover line), with an
// optional outline and drop shadow, for UI images and for composing into other pictures.
//
// Drawing: the glyphs are FreeType coverage bitmaps placed on a pen that advances by each glyph's
// advance, the face's kerning and `tracking`; a newline starts a new line `lineSpacing` line heights
// further down, lines aligned by the horizontal part of `alignment`. Layers are blended in straight
// alpha, back to front: shadow, outline, fill. The outline is the fill grown by `outline.width`
// pixels with round corners; the shadow is the outlined (or plain) text moved by `shadow.offset`.
//
// Canvas: Trimmed gives the smallest picture that holds every drawn pixel (plus `padding` on each
// side); Fixed gives a picture of `canvasSize`, the drawn block placed in it by `alignment` and cut
// off at its edges. Either way the picture's pivot is its centre. Text with nothing to draw (empty,
// only spaces) gives a 1 x 1 transparent picture when trimmed.
//
// Limits: a picture may be at most kMaxTextPictureSide pixels on a side; a larger one is refused with
// std::invalid_argument naming the size. Rasterising is CPU work proportional to the picture's area
// (times the outline's area when outlined): make pictures when a screen is built, not every frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/ui/Alignment.h"

namespace engine {

class Font;
class Picture;

inline constexpr int kMaxTextPictureSide = 4096;

struct TextOutline {
    Color color = Color::kBlack;
    float width = 2.0f;  // pixels beyond the glyphs' edges
};

struct TextShadow {
    Color color{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 offset{4.0f, -4.0f};  // pixels, x right and y up
};

enum class TextCanvas { Trimmed, Fixed };

struct TextPictureStyle {
    int pixelSize = 64;                  // the font's pixel size (em height)
    Color color = Color::kWhite;         // the glyphs' fill
    std::optional<TextOutline> outline;  // none by default
    std::optional<TextShadow> shadow;    // none by default
    float tracking = 0.0f;               // extra pixels between characters (negative tightens)
    float lineSpacing = 1.0f;            // multiple of the font's line height
    Alignment alignment = Alignment::MiddleCenter;
    TextCanvas canvas = TextCanvas::Trimmed;
    int padding = 0;                      // Trimmed: transparent pixels added on each side
    glm::ivec2 canvasSize{256, 64};       // Fixed: the picture's size in pixels
    float pixelsPerUnit = 100.0f;         // of the picture
};

// A drawn text before it becomes a picture: `width` x `height` RGBA pixels, rows bottom-up.
struct TextPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    float pixelsPerUnit = 100.0f;
};

// Draws as RenderTextPicture does but keeps the pixels, making no engine object: it may run on any
// thread that has `font` to itself (texts drawn at load on worker threads; see ParallelLoad.h).
// Throws std::invalid_argument as RenderTextPicture does.
TextPixels RenderTextPixels(Font& font, std::string_view text, const TextPictureStyle& style);
// The picture of drawn pixels: a texture (RGBA, with mipmaps, marked for upload), pivot at its centre.
std::shared_ptr<Picture> MakeTextPicture(const TextPixels& pixels);

// Draws UTF-8 `text` in `font` into a new picture. The picture and its texture (RGBA, with mipmaps,
// marked for upload) belong to the caller. Invalid UTF-8 bytes show as U+FFFD.
std::shared_ptr<Picture> RenderTextPicture(Font& font, std::string_view text, const TextPictureStyle& style);
// The same with the font read from a file; throws std::runtime_error naming the file when it cannot
// be opened.
std::shared_ptr<Picture> RenderTextPicture(const std::filesystem::path& fontFile, std::string_view text,
                                           const TextPictureStyle& style);

}  // namespace engine
