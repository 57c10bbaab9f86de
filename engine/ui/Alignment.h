#pragma once
// Where content sits inside a rect: text in a label, children in a layout group.

namespace engine {

enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 for left, 0.5 for center, 1 for right.
constexpr float HorizontalFraction(Alignment alignment) { return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f; }
// 0 for upper, 0.5 for middle, 1 for lower (measured downward from the top).
constexpr float VerticalFractionFromTop(Alignment alignment) { return static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f; }

}  // namespace engine
