#include <algorithm>
#include <cmath>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/platform/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/art/TutorialPointer.h"

namespace Corvane::Covertake::App {

void ZoomPlayer::Play(PlayerHand& hand) {
    ZoomService& stage = *_scene.camera.zoom;
    if (!Shown(stage) || !stage.CurrentZoomData()) return;
    const ZoomView& view = *stage.View();
    const engine::Button& complete = *view.CompleteButton();
    const ZoomData::ZoomLevel target = stage.CurrentZoomData()->TargetZoomLevel();
    const float share = stage.ZoomPercentage();
    const float dt = std::max(1e-4f, engine::Time::UnscaledDeltaTime());

    if (hand.IsNewcomer()) {
        if (view.CurrentTutorialState() == TutorialState::InProgress) {
            if (TutorialPointer* pointer = ActiveHand(view)) {
                hand.Hold(pointer->Target()->ScreenRect().Center(), 10, 0.1);
                return;
            }
        }
        hand.TapButton(complete);
        return;
    }
    using Level = ZoomData::ZoomLevel;
    Level want = _wantRight ? target : (target == Level::FullHeight ? Level::Head : Level::FullHeight);
    if (ZoomData::PercentageToZoomLevel(share) == want) {
        if (hand.TapButton(complete)) return;
        // Complete is locked: the tutorial waits for the right framing.
        want = target;
        _wantRight = true;
        if (ZoomData::PercentageToZoomLevel(share) == want) {
            // At the framing already, but the stage has not seen a zoom yet: a short press that stays in it.
            const engine::Button& nudge = want == Level::FullHeight ? *view.ZoomOutButton() : *view.ZoomInButton();
            hand.Hold(CenterOf(nudge), 2);
            return;
        }
    }
    const float goal = want == Level::Waist ? 0.45f : (want == Level::Head ? 1.0f : 0.0f);
    const bool zoomIn = goal > share;
    int frames = static_cast<int>(std::ceil(std::abs(goal - share) / dt));
    if (want != Level::Waist) frames += 4;  // past the end: the share is clamped
    frames = std::clamp(frames, 1, 600);
    const engine::Button& control = zoomIn ? *view.ZoomInButton() : *view.ZoomOutButton();
    if (!Shown(control) || !control.Interactable()) {
        hand.TapButton(complete);
        return;
    }
    hand.Hold(CenterOf(control), frames);
}

}  // namespace Corvane::Covertake::App
