#include "engine/platform/Random.h"

#include <random>

namespace engine {
namespace {
struct RandomState {
    std::mt19937_64 engine{0x5eedu};
    std::uint64_t draws = 0;
};
RandomState& State() {
    static RandomState state;
    return state;
}
std::uint64_t Draw() {
    RandomState& s = State();
    ++s.draws;
    return s.engine();
}
// Unbiased integer in [0, span) by rejection.
std::uint64_t Below(std::uint64_t span) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t value;
    do {
        value = Draw();
    } while (value >= limit);
    return value % span;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    State().engine.seed(seed);
    State().draws = 0;
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(Below(span)));
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(a - static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(Draw() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

std::uint64_t Random::DrawCount() { return State().draws; }

}  // namespace engine
