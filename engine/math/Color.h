#pragma once
// RGBA colour in four single-precision reals, usually 0..1 per channel.

#include <glm/vec4.hpp>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // All four channels zero (transparent black), like any default record.
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit Color(const glm::vec4& rgba) : r(rgba.r), g(rgba.g), b(rgba.b), a(rgba.a) {}

    constexpr glm::vec4 ToVec4() const { return glm::vec4(r, g, b, a); }

    static const Color kClear;    // (0, 0, 0, 0)
    static const Color kBlack;    // (0, 0, 0, 1)
    static const Color kWhite;    // (1, 1, 1, 1)
    static const Color kGray;     // (0.5, 0.5, 0.5, 1)
    static const Color kRed;      // (1, 0, 0, 1)
    static const Color kGreen;    // (0, 1, 0, 1)
    static const Color kBlue;     // (0, 0, 1, 1)
    static const Color kYellow;   // (1, 1, 0, 1)
    static const Color kCyan;     // (0, 1, 1, 1)
    static const Color kMagenta;  // (1, 0, 1, 1)
};

inline constexpr Color Color::kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::kGray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::kBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::kYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::kCyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

// Tolerant equality: the sum of the squared differences of r, g, b and a is below 1e-10.
// Like every tolerance test it is not transitive.
constexpr bool operator==(const Color& x, const Color& y) {
    const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Channel-wise x + (y - x) * t with t clamped to [0, 1].
constexpr Color Lerp(const Color& x, const Color& y, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                 x.a + (y.a - x.a) * t);
}

}  // namespace engine
