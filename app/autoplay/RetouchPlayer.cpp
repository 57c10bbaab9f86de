#include <algorithm>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/ui/Button.h"
#include "game/finishing/EffectView.h"

namespace Corvane::Covertake::App {

void RetouchPlayer::Play(PlayerHand& hand) {
    RetouchService& stage = *_scene.finishing.retouch;
    if (!Shown(stage) || !stage.Data().IsEnableService()) return;
    const auto& views = stage.EffectViews();
    const bool ready = !views.empty() && std::all_of(views.begin(), views.end(), [](const auto& v) {
        return v && Shown(*v) && v->Sprite && v->ButtonView();
    });
    if (!ready) return;  // the previews are still being captured
    const engine::Button& done = *_scene.finishing.retouchDone;
    if (hand.IsNewcomer()) {
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (views[i]->IsTutorialEnabled() && _pickedIndex != static_cast<int>(i) && hand.TapButton(*views[i]->ButtonView())) {
                _pickedIndex = static_cast<int>(i);
                return;
            }
        }
        if (!hand.TapButton(done)) hand.TapButton(*views.front()->ButtonView());
        return;
    }
    const int count = static_cast<int>(views.size());
    const int right = std::clamp(stage.RightSpriteIndex(), 0, count - 1);
    const int want = _wantRight || count < 2 ? right : (right + 1) % count;
    if (_pickedIndex == want) {
        if (hand.TapButton(done)) return;
        _wantRight = true;  // the tutorial keeps Done locked until the right look is on the photo
        if (want == right) _pickedIndex = -1;
        return;
    }
    const EffectView& view = *views[static_cast<std::size_t>(want)];
    if (view.IsInteractable() && hand.TapButton(*view.ButtonView())) {
        _pickedIndex = want;
        return;
    }
    hand.TapButton(done);
}

}  // namespace Corvane::Covertake::App
