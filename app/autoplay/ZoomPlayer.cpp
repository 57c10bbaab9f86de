#include <algorithm>
#include <cmath>

#include "app/autoplay/StagePlayers.h"
#include "game/camera/ZoomView.h"
#include "engine/platform/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/art/TutorialPointer.h"

namespace Corvane::Covertake::App {

void ZoomPlayer::Play(PlayerHand& hand) {
    ZoomService& stage = _stage;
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
    const float goal = ZoomData::ZoomLevelToPercentage(want);
    const bool zoomIn = goal > share;
    // The share moves by the frame time while a control is held; at an end of the range a few more
    // frames do no harm (the share is clamped) and make sure it gets there.
    int frames = static_cast<int>(std::ceil(std::abs(goal - share) / dt));
    if (goal <= 0.0f || goal >= 1.0f) frames += 4;
    frames = std::clamp(frames, 1, 600);
    const engine::Button& control = zoomIn ? *view.ZoomInButton() : *view.ZoomOutButton();
    if (!Shown(control) || !control.Interactable()) {
        hand.TapButton(complete);
        return;
    }
    hand.Hold(CenterOf(control), frames);
}

}  // namespace Corvane::Covertake::App
