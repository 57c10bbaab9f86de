#pragma once
// The boss introduction at the start of every level: shows the briefing panel (this service's own
// object) until the player taps anywhere, a fresh press followed by its release. A press inside one
// of the `_notStarting` rects while it is shown (a button of its own on the briefing, a screen opened
// over it) does not start the level.

#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "game/finishing/BossStartView.h"

namespace Corvane::Covertake {

class BossStartService final : public engine::Component {
    using Rects = std::vector<engine::Ref<engine::RectTransform>>;
    ENGINE_FIELDS((Required, engine::Ref<BossStartView>, _bossStartView),
                  (Required, engine::Ref<engine::EventTrigger>, _tapAnywhere),  // the whole briefing
                  (Optional, Rects, _notStarting))

public:
    // Activates the panel, fills the view, waits for a tap and hides the panel again. `levelIndex` is
    // the zero-based stored index; the list and the name are taken by value because the operation
    // outlives the call.
    engine::Task<void> StartShowing(std::vector<engine::Ref<ServiceBase>> serviceBases, int playerMoney, int levelIndex,
                                    std::string levelName = {});

    const engine::Ref<BossStartView>& View() const { return _bossStartView; }
    // Adds a rect whose presses do not start the level (while it is active).
    void AddNotStarting(engine::Ref<engine::RectTransform> rect) { _notStarting.push_back(std::move(rect)); }

private:
    // Ends in the frame where a press on the briefing, made while it ran, is released there; a
    // press already held when it starts does not count.
    engine::Routine WaitForClick();
    // Whether a press at `point` (pixels) lands on one of `_notStarting`.
    bool PressStaysOnBriefing(glm::vec2 point) const;

protected:
    void OnCreate() override;

private:
    bool _clicked = false;
};

}  // namespace Corvane::Covertake
