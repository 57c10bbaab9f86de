#pragma once
// The reward panel of the boss ending: the level's reward, the money before it, the take button and
// the collection effect (`_money`) that plays when the reward is taken.

#include <optional>

#include "engine/async/Completion.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace Corvane::Covertake {

class BossEndView final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Label>, _winMoney),
                  (Required, engine::Ref<engine::Label>, _currentMoney),
                  (Required, engine::Ref<engine::SceneObject>, _money),
                  (Required, engine::Ref<engine::Button>, _take))

public:
    // Shows both sums as decimal integers.
    void Initialize(int winMoney, int currentMoney);
    // Unlocks the take button and completes at its first tap; that tap locks the button again and
    // starts the collection effect, so a second tap collects nothing.
    engine::Task<void> WaitForClick();

    const engine::Ref<engine::Button>& Take() const { return _take; }
    const engine::Ref<engine::SceneObject>& Money() const { return _money; }

protected:
    // Each time the panel opens: the collection effect is off and the take button locked.
    void OnEnable() override;

private:
    void OnTake();

    std::optional<engine::Completion<void>> _taskCompletionSource;
};

}  // namespace Corvane::Covertake
