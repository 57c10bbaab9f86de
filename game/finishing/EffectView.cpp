#include "game/finishing/EffectView.h"

namespace Corvane::Covertake {

void EffectView::SetView(std::shared_ptr<engine::Picture> sprite, std::function<void(EffectView&)> onClick) {
    _referenceView->SetupReferecne(sprite);
    Sprite = std::move(sprite);
    _buttonView->OnClick.RemoveAll();
    if (onClick) {
        _buttonView->OnClick.Add([this, onClick = std::move(onClick)] { onClick(*this); });
    }
}

}  // namespace Corvane::Covertake
