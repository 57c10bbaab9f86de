#include "game/art/Icon.h"

#include "engine/ui/Font.h"
#include "engine/ui/UiArt.h"

namespace Corvane::Covertake {

char32_t IconCodepoint(Icon icon) {
    switch (icon) {
        case Icon::Camera: return 0xF030;
        case Icon::Magnifier: return 0xF002;
        case Icon::ZoomIn: return 0xF00E;
        case Icon::ZoomOut: return 0xF010;
        case Icon::Palette: return 0xF1FC;  // paint brush
        case Icon::MagicWand: return 0xF0D0;
        case Icon::Text: return 0xF031;  // font
        case Icon::User: return 0xF007;
        case Icon::Male: return 0xF183;
        case Icon::Female: return 0xF182;
        case Icon::HandPointer: return 0xF25A;
        case Icon::Smile: return 0xF118;
        case Icon::Meh: return 0xF11A;
        case Icon::Frown: return 0xF119;
        case Icon::Check: return 0xF00C;
        case Icon::Cross: return 0xF00D;
        case Icon::Star: return 0xF005;
        case Icon::Coin: return 0xF155;  // dollar sign
        case Icon::Image: return 0xF03E;
        case Icon::Gear: return 0xF013;
    }
    return 0xF128;  // question mark
}

std::shared_ptr<engine::Picture> IconPicture(Icon icon, int size) {
    return engine::UiArt::GlyphPicture(engine::Fonts::Icons(), IconCodepoint(icon), size);
}

}  // namespace Corvane::Covertake
