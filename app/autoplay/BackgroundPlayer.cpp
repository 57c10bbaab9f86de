#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/ui/Button.h"

namespace Corvane::Covertake::App {

void BackgroundPlayer::Play(PlayerHand& hand) {
    BackgroundService& stage = *_scene.camera.background;
    if (!Shown(stage) || !stage.CurrentBackgroundData()) return;
    const BackgroundView& view = *stage.View();
    const engine::Button& complete = *view.CompleteButton();
    const auto& elements = view.ColorElements();
    if (elements.empty()) {
        hand.TapButton(complete);
        return;
    }
    if (hand.IsNewcomer()) {
        for (const auto& element : elements) {
            if (element && element->IsTutorialEnabled() && view.SelectedColorElement() != element.Get() &&
                hand.TapButton(*element->Button())) {
                return;
            }
        }
        if (!hand.TapButton(complete)) hand.TapButton(*elements.front()->Button());
        return;
    }
    const std::shared_ptr<engine::Material> right =
        stage.CurrentBackgroundData()->BackgroundModel()->Background().BackgroundMaterial;
    int rightIndex = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& material = elements[i]->Background().BackgroundMaterial;
        if (material && right && BackgroundService::ColorsMatch(*material, *right)) rightIndex = static_cast<int>(i);
    }
    const int count = static_cast<int>(elements.size());
    const int want = _wantRight || count < 2 ? rightIndex : (rightIndex + 1) % count;
    if (view.SelectedColorIndex() == want) {
        if (hand.TapButton(complete)) return;
        _wantRight = true;  // the tutorial keeps Complete locked until the right colour shows
        return;
    }
    const ColorElement& element = *elements[static_cast<std::size_t>(want)];
    if (hand.IsRandom() && hand.Chance(0.2)) {
        // A swipe across the screen moves the selection by one instead.
        const bool left = hand.Chance(0.5);
        hand.Drag(ReferencePoint(left ? 900.0f : 180.0f, 1000.0f), ReferencePoint(left ? 180.0f : 900.0f, 1000.0f), 8);
        return;
    }
    if (!element.IsInteractable() || !hand.TapButton(*element.Button())) hand.TapButton(complete);
}

}  // namespace Corvane::Covertake::App
