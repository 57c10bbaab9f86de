#pragma once
// A stand-alone money screen: shows the money until the player taps.

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/ui/Label.h"

namespace Corvane::Covertake {

class MenuUi final : public engine::Component {
public:
    struct Setup {
        engine::Ref<engine::Label> moneyText;
    };
    void Configure(const Setup& setup) { _moneyText = setup.moneyText; }

    // The menu routine: activates this object and shows the money; waits for a press, then for its
    // release (a press and release in one frame count), and deactivates the object one frame after
    // the frame of the release. Run it on a live component: this object may start inactive, and
    // its deactivation at the end would stop a routine running on it.
    engine::Routine Show(int money);

    void VisitRefs(engine::RefVisitor& visit) override { visit(_moneyText); }

private:
    engine::Ref<engine::Label> _moneyText;
};

}  // namespace Corvane::Covertake
