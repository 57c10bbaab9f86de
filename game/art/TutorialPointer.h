#pragma once
// TutorialPointer: the tutorial's hand and pulsing ring on the control a hint points at.
//
// The pointer is a UI element directly under the canvas root, drawn above the screens. PointAt(target)
// shows it on a control: every late update it follows the target's rect (so it stays on a control
// that a layout or a slide moves), the ring pulses on the target (scale 1.0 to 1.25, fading) and the
// hand bobs toward it (8 canvas units, 0.6 s loop). Hide() takes it away at once. Real time drives the
// motion, so the hint keeps moving while the game's time scale is 0. The hand rests below and right of
// the target, but never closer than kEdgeMargin to the parent's bottom edge.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Covertake {

class TutorialPointer final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::RectTransform>, _hand),
                  (Required, engine::Ref<engine::RectTransform>, _ring),
                  (Optional, engine::Ref<engine::Image>, _ringImage),
                  (Optional, float, _bobDistance, 8.0f),
                  (Optional, float, _bobPeriod, 0.6f),
                  (Internal, engine::Ref<engine::RectTransform>, _target))

public:
    // Shows the pointer on the target (activates this object) and follows it from now on.
    void PointAt(engine::Ref<engine::RectTransform> target);
    // Hides the pointer (deactivates this object) and forgets the target.
    void Hide();
    const engine::Ref<engine::RectTransform>& Target() const { return _target; }

protected:
    void OnEnable() override;  // the hint's sound: it plays whenever the hint appears
    void OnLateUpdate() override;

private:
    void Follow();
    static constexpr float kEdgeMargin = 8.0f;
    float _startTime = 0.0f;
};

}  // namespace Corvane::Covertake
