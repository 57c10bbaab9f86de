#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/platform/Random.h"

namespace Corvane::Covertake {

// Unbiased shuffles on the engine's shared random generator.
class RandomizeUtility {
public:
    // Fisher-Yates from the end: one draw in [0, n) per step, n - 1 draws for n elements.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        auto n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = engine::Random::Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }

    // A shuffled copy; the input stays as it is.
    template <typename T>
    static std::vector<T> CreateShuffledList(std::span<const T> list) {
        std::vector<T> copy(list.begin(), list.end());
        Shuffle(copy);
        return copy;
    }
    template <typename T>
    static std::vector<T> CreateShuffledList(const std::vector<T>& list) {
        return CreateShuffledList(std::span<const T>(list));
    }
};

}  // namespace Corvane::Covertake
