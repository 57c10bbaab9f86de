#pragma once
// The boss introduction at the start of every level: shows the briefing panel (this service's own
// object) until the player taps anywhere, a fresh press followed by its release.

#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventTrigger.h"
#include "game/finishing/BossStartView.h"

namespace Corvane::Covertake {

class BossStartService final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<BossStartView>, _bossStartView),
                  (Required, engine::Ref<engine::EventTrigger>, _tapAnywhere))  // the whole briefing

public:
    // Activates the panel, fills the view, waits for a tap and hides the panel again. `levelIndex` is
    // the zero-based stored index; the list is taken by value because the operation outlives the call.
    engine::Task<void> StartShowing(std::vector<engine::Ref<ServiceBase>> serviceBases, int playerMoney, int levelIndex);

    const engine::Ref<BossStartView>& View() const { return _bossStartView; }

private:
    // Ends in the frame where a press on the briefing, made while it ran, is released there; a
    // press already held when it starts does not count.
    engine::Routine WaitForClick();

protected:
    void OnCreate() override;

private:
    bool _clicked = false;
};

}  // namespace Corvane::Covertake
