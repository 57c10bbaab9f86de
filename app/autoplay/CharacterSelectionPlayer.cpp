#include <algorithm>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/ui/Button.h"

namespace Corvane::Covertake::App {

void CharacterSelectionPlayer::Play(PlayerHand& hand) {
    CharacterSelectionService& stage = *_scene.casting.characterSelection;
    if (!stage.IsRunning()) return;
    const CharacterSelector& selector = *stage.Selector();
    if (selector.IsBusy() || selector.ModelsInstances().empty()) return;  // a press during a slide is dropped
    const CharacterSelectionView& view = *stage.View();
    const engine::Button& next = *view.NextButton();
    const engine::Button& complete = *view.CompleteButton();

    if (hand.IsNewcomer()) {
        if (Shown(*view.NextTutorial())) {
            hand.TapButton(next);
        } else if (!hand.TapButton(complete)) {
            hand.TapButton(next);
        }
        return;
    }
    // The stage's own rule says which models are right; the wrong policy wants one that is not.
    auto wanted = [&](const ShootingModel& model) { return stage.IsWantedModel(model) == _wantRight; };
    const auto& lineUp = selector.ModelsInstances();
    const bool offered = std::any_of(lineUp.begin(), lineUp.end(), [&](const auto& m) { return m && wanted(*m); });
    // Without such a model in the line-up, any will do.
    const bool shownWanted = !offered || wanted(*selector.SelectedCharacter());
    const bool cycledThrough = hand.Presses() > 2 * static_cast<int>(lineUp.size()) + 2;
    if ((shownWanted || cycledThrough) && hand.TapButton(complete)) return;
    // Not the one yet, or Complete is locked (a tutorial run waits for the wanted gender).
    if (hand.TapButton(next)) {
        // A swipe across the set while the slide runs, now and then.
        if (hand.IsRandom() && hand.Chance(0.25)) hand.SwipeAlong(ReferencePoint(900.0f, 1000.0f), ReferencePoint(150.0f, 1000.0f), 6);
        return;
    }
    hand.TapButton(complete);  // the tutorial locked the carousel on the wanted model
}

}  // namespace Corvane::Covertake::App
