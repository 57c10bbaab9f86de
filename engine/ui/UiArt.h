#pragma once
// UiArt: the pictures the game screens are built from, drawn by code into one shared texture so that
// panels, buttons and icons all batch together: rounded rectangles (nine-sliced to any size), discs,
// rings, and icons rendered from an icon font. Every picture is white (tint it with the image's
// colour) and anti-aliased. Asking twice for the same art returns the same picture.
//
// Icons come from the icon font (Fonts::kIcons, the Debian package fonts-font-awesome); a missing
// font file throws with the file name and the folders searched.

#include <memory>

#include <glm/vec4.hpp>

namespace engine {

class Picture;
class Texture2D;

enum class Icon {
    Camera,
    Magnifier,
    ZoomIn,
    ZoomOut,
    Palette,
    MagicWand,
    Text,
    User,
    Male,
    Female,
    HandPointer,
    Smile,
    Meh,
    Frown,
    Check,
    Cross,
    Star,
    Coin,
    Image,
};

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
    // The icon centred in a square picture `size` pixels across.
    static std::shared_ptr<Picture> IconPicture(Icon icon, int size);
    // The icon font's code point for an icon.
    static char32_t IconCodepoint(Icon icon);

    // The texture every picture above lives in.
    static const std::shared_ptr<Texture2D>& AtlasTexture();
};

}  // namespace engine
