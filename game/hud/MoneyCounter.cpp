#include "game/hud/MoneyCounter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/platform/Time.h"

namespace Corvane::Covertake {

int CountedAmount(int from, int to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t >= 1.0f) return to;
    const double eased = 1.0 - std::pow(1.0 - static_cast<double>(t), 3.0);
    return static_cast<int>(std::lround(static_cast<double>(from) + (static_cast<double>(to) - from) * eased));
}

void MoneyCounter::Show(int amount) { _amount->Text(fmt::format("{0}", amount)); }

engine::Routine MoneyCounter::CountUp(int from, int to, float delay, float duration) {
    Show(from);
    if (delay > 0.0f) co_yield engine::Seconds(delay);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Show(CountedAmount(from, to, elapsed / duration));
        co_yield nullptr;
        elapsed += engine::Time::DeltaTime();
    }
    Show(to);
}

}  // namespace Corvane::Covertake
