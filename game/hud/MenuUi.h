#pragma once
// A stand-alone money screen: shows the money until the player taps.

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Label.h"

namespace Corvane::Covertake {

class MenuUi final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Label>, _moneyText))

public:
    // The menu routine: activates this object and shows the money; waits for a press, then for its
    // release (a press and release in one frame count), and deactivates the object one frame after
    // the frame of the release. Run it on a live component: this object may start inactive, and
    // its deactivation at the end would stop a routine running on it.
    engine::Routine Show(int money);
};

}  // namespace Corvane::Covertake
