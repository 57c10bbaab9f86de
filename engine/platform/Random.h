#pragma once
// The one shared random generator. Seed it once at start-up (the app's --seed, or a test) to replay a
// run exactly. The mapping from raw draws to ranges is our own, so a seed gives the same sequence on
// every standard library.

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);

    // An integer in [a, b): never b; a == b gives a. With b < a the range is (b, a].
    static int Range(int a, int b);
    // A real in [a, b], both ends included.
    static float Range(float a, float b);
    // A real in [0, 1].
    static float Value();

    // Draws made since the last Seed; tests use it to check how many draws an operation takes.
    static std::uint64_t DrawCount();
};

}  // namespace engine
