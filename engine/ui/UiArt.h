#pragma once
// UiArt: pictures drawn by code into one shared texture so that panels, buttons and icons all batch
// together: rounded rectangles (nine-sliced to any size), discs, rings, and glyphs of a font (an icon
// font such as Fonts::Icons() gives icons; which icon means what is the game's art). Every picture is
// white (tint it with the image's colour) and anti-aliased. Asking twice for the same art returns the
// same picture.

#include <memory>

#include <glm/vec4.hpp>

namespace engine {

class Font;
class Picture;
class Texture2D;

class UiArt {
public:
    // A rounded rectangle with corners of `radius` pixels; draw it as a sliced image with
    // RoundedBorder(radius) so the corners keep their shape at any size.
    static std::shared_ptr<Picture> RoundedRect(int radius);
    static glm::vec4 RoundedBorder(int radius);
    // A filled disc `diameter` pixels across (for radial fills and round buttons).
    static std::shared_ptr<Picture> Disc(int diameter);
    // A ring `diameter` pixels across with a line `thickness` pixels wide.
    static std::shared_ptr<Picture> Ring(int diameter, int thickness);
    // The glyph of `codepoint` in `font`, scaled to fit and centred in a square picture `size`
    // pixels across (at least 8). Throws std::runtime_error naming the font file and the code point
    // when the font has no such glyph.
    static std::shared_ptr<Picture> GlyphPicture(const std::shared_ptr<Font>& font, char32_t codepoint, int size);

    // The texture every picture above lives in.
    static const std::shared_ptr<Texture2D>& AtlasTexture();

    // While on, the art's texels are computed on a painting thread and written into the atlas
    // before it is next drawn or uploaded, or when this is turned off (which waits for them): the
    // app turns it on while a scene is built, whose builder asks for most of the art. The pictures
    // themselves (their places in the atlas) are handed out at once, as always.
    static void PaintInBackground(bool on);
};

}  // namespace engine
