#pragma once
// Icon: the game's icon set (stage icons, hands, reactions, rewards), drawn from the engine's icon
// font (fonts-font-awesome) as white pictures in the shared UI texture; tint them with the image's
// colour. Asking twice for the same icon and size returns the same picture.

#include <memory>

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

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
    Gear,
};

// Every icon, in declaration order.
inline constexpr Icon kAllIcons[] = {
    Icon::Camera, Icon::Magnifier,   Icon::ZoomIn, Icon::ZoomOut, Icon::Palette, Icon::MagicWand, Icon::Text,
    Icon::User,   Icon::Male,        Icon::Female, Icon::HandPointer, Icon::Smile, Icon::Meh,     Icon::Frown,
    Icon::Check,  Icon::Cross,       Icon::Star,   Icon::Coin,    Icon::Image,     Icon::Gear,
};

// The icon font's code point for an icon.
char32_t IconCodepoint(Icon icon);
// The icon centred in a square picture `size` pixels across. Throws std::runtime_error naming the
// font file when the icon font is missing or lacks the glyph.
std::shared_ptr<engine::Picture> IconPicture(Icon icon, int size);

}  // namespace Corvane::Covertake
