#pragma once
// A money counter: a label showing an amount, which can count up from one amount to another (ease
// out: fast at first, settling on the new amount), as the reward's coins arrive.

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Label.h"

namespace Corvane::Covertake {

// The amount shown at `t` (0..1, clamped) of a count from `from` to `to`: eased out (cubic), rounded
// to the nearest unit, exactly `from` at 0 and `to` at 1.
int CountedAmount(int from, int to, float t);

class MoneyCounter final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Label>, _amount))

public:
    // Shows the amount at once.
    void Show(int amount);
    // Shows `from`, waits `delay` seconds, then counts to `to` over `duration` seconds. Returned for
    // the caller to run on this counter.
    engine::Routine CountUp(int from, int to, float delay, float duration);
    const engine::Ref<engine::Label>& Amount() const { return _amount; }
};

}  // namespace Corvane::Covertake
