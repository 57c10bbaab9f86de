#pragma once
// ZoomView: the zoom stage's screen. Two round zoom controls (in, out) that zoom for as long as the
// pointer stays down after pressing one, the complete button, the reference card and the hints.
//
// A press on a control starts the routine Zooming, which raises ZoomChanged once per frame while the
// primary pointer button is held (not in the Done state) and ends on the frame the button is up.
// The view binds a press on each control's trigger to StartZoming itself when it is created.

#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/art/TutorialPointer.h"
#include "game/studio/ReferenceFrame.h"
#include "game/records/TutorialState.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class ZoomView final : public engine::Component {
    using Hints = std::vector<engine::Ref<engine::SceneObject>>;
    ENGINE_FIELDS((Optional, Hints, _doneTutorials),
                  (Required, engine::Ref<engine::Button>, _completeButton),
                  (Optional, Hints, _inprogressTutorials),
                  (Required, engine::Ref<engine::EventTrigger>, _zoomInTrigger),
                  (Required, engine::Ref<engine::Button>, _zoomIn),
                  (Required, engine::Ref<engine::EventTrigger>, _zoomOutTrigger),
                  (Required, engine::Ref<engine::Button>, _zoomOut),
                  (Required, engine::Ref<ReferenceFrame>, _referenceFrame),
                  // The hand of the in-progress hints (one of _inprogressTutorials): PointTutorialAt
                  // puts it on the control that reaches the level's framing.
                  (Optional, engine::Ref<TutorialPointer>, _zoomHand))

public:
    // Raised once per frame while a zoom control is held; true = zoom in.
    engine::Event<bool> ZoomChanged;
    // Raised on each click of the complete button.
    engine::Event<> CompleteClicked;

    void SetupReference(std::shared_ptr<engine::Picture> reference);
    // Sets the controls and hints for the state: InProgress locks complete, Done locks the zoom
    // controls and triggers, Disabled frees everything.
    void SetTutorialState(TutorialState tutorialState);
    TutorialState CurrentTutorialState() const { return _tutorialState; }
    // Aims the in-progress hand at the zoom-in or the zoom-out control (nothing without a hand).
    void PointTutorialAt(bool zoomIn);

    // Starts Zooming(zoomIn) on this view; bound to a press on the zoom controls.
    void StartZoming(bool zoomIn);
    engine::Routine Zooming(bool zoomIn);
    bool _held = false;  // a zoom control is pressed (down without its up yet)
    int _press = 0;      // presses so far; the zooming routine of an older one stops

    const engine::Ref<engine::Button>& CompleteButton() const { return _completeButton; }
    const engine::Ref<engine::Button>& ZoomInButton() const { return _zoomIn; }
    const engine::Ref<engine::Button>& ZoomOutButton() const { return _zoomOut; }

protected:
    void OnCreate() override;

private:
    TutorialState _tutorialState = TutorialState::Disabled;
};

}  // namespace Corvane::Covertake
