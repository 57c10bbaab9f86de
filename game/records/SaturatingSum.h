#pragma once
// Money, rewards and the level index are 32-bit signed sums. A sum past the largest (or below the
// smallest) value stays at that bound instead of overflowing.

#include <cstdint>
#include <limits>

namespace Corvane::Covertake {

constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace Corvane::Covertake
