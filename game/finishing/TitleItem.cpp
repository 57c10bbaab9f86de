#include "game/finishing/TitleItem.h"

namespace Corvane::Covertake {

void TitleItem::OnCreate() {
    _button->OnClick.Add([this] { SubtitleClicked.Invoke(*this); });
}

}  // namespace Corvane::Covertake
