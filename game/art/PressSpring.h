#pragma once
// PressSpring: a button that gives under the finger. While its button is held it presses down to
// 0.94 of its size; let go, it springs back past its size a touch and settles (Motion::PressDown,
// Motion::SpringBack). Keys that tap the button press it the same way (they press through the
// event system). Real time drives it, so the pause screen's own buttons move while the game is
// frozen; with a fixed time step real time is fixed too, so runs stay the same.
//
// At rest it writes nothing, so whatever else sets the button's scale between presses is kept: the
// scale a press starts from is the one it returns to. Not for a button whose scale the game changes
// on a click (a selection shown by size): the spring would put back the scale from before.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

namespace Corvane::Covertake {

class PressSpring final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Button>, _button))

public:
    enum class Phase { Rest, Pressed, Springing };
    Phase CurrentPhase() const { return _phase; }

protected:
    void OnUpdate() override;
    void OnDisable() override;  // back to rest at once, so the next showing starts at its size

private:
    void Apply(float factor);

    Phase _phase = Phase::Rest;
    float _elapsed = 0.0f;
    float _from = 1.0f;  // the factor the current phase started from
    float _factor = 1.0f;
    glm::vec3 _restScale{1.0f};
};

}  // namespace Corvane::Covertake
