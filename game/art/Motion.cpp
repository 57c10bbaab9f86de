#include "game/art/Motion.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Corvane::Covertake::Motion {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A well-mixed 32-bit value of (index, channel): the confetti's own dice, so a burst takes nothing
// from the game's shared random generator (whose sequence decides the levels).
float Unit(int index, std::uint32_t channel) {
    std::uint32_t x = static_cast<std::uint32_t>(index) * 0x9E3779B9u + channel * 0x85EBCA6Bu + 0x27D4EB2Fu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);  // [0, 1)
}

float Between(float a, float b, float unit) { return a + (b - a) * unit; }

}  // namespace

float PressDown(float from, float elapsed) {
    constexpr float kTimeConstant = 0.018f;
    if (elapsed <= 0.0f) return from;
    return kPressedScale + (from - kPressedScale) * std::exp(-elapsed / kTimeConstant);
}

float SpringBack(float from, float elapsed) {
    if (elapsed <= 0.0f) return from;
    if (elapsed >= kSpringSettle) return 1.0f;
    // A damped spring released at rest from `from`: damping ratio 0.4 at 3.2 turns a second.
    constexpr float kDamping = 0.4f;
    constexpr float kOmega = kTwoPi * 3.2f;
    const float decay = kDamping * kOmega;
    const float omegaD = kOmega * std::sqrt(1.0f - kDamping * kDamping);
    const float envelope = std::exp(-decay * elapsed);
    return 1.0f - (1.0f - from) * envelope * (std::cos(omegaD * elapsed) + decay / omegaD * std::sin(omegaD * elapsed));
}

float BreathAt(float time) { return 0.5f - 0.5f * std::cos(kTwoPi * time / kBreathPeriod); }

bool EyesShutAt(float time) {
    constexpr float kCycle = 3.7f;      // seconds between blinks
    constexpr float kFirst = 2.2f;      // where in its cycle the blink falls
    constexpr float kSecond = 0.28f;    // the second blink of a double one, after the first
    if (time < 0.0f) return false;
    const float cycles = std::floor(time / kCycle);
    const float local = time - cycles * kCycle;
    if (local >= kFirst && local < kFirst + kBlinkLength) return true;
    const bool isDouble = static_cast<long long>(cycles) % 3 == 1;
    return isDouble && local >= kFirst + kSecond && local < kFirst + kSecond + kBlinkLength;
}

ConfettiPiece ConfettiAt(int index, float time) {
    static const engine::Color kColors[] = {
        {0.25f, 0.82f, 0.45f, 1.0f}, {1.00f, 0.76f, 0.25f, 1.0f}, {0.30f, 0.62f, 1.00f, 1.0f},
        {0.93f, 0.30f, 0.30f, 1.0f}, {0.95f, 0.96f, 0.98f, 1.0f}, {0.80f, 0.45f, 0.95f, 1.0f},
    };
    ConfettiPiece piece;
    piece.color = kColors[static_cast<int>(Unit(index, 0) * 6.0f) % 6];
    const float life = kConfettiLength * Between(0.7f, 1.0f, Unit(index, 1));
    if (time < 0.0f || time >= life) return piece;

    // Thrown within 65 degrees of straight up, slowed by the air (linear drag), pulled down by
    // gravity: the pieces burst out fast, hang a moment and flutter down.
    const float direction = Between(-65.0f, 65.0f, Unit(index, 2)) * std::numbers::pi_v<float> / 180.0f;
    const float speed = Between(900.0f, 1600.0f, Unit(index, 3));
    constexpr float kDrag = 2.2f;
    constexpr float kGravity = 1100.0f;
    const glm::vec2 v0{std::sin(direction) * speed, std::cos(direction) * speed};
    const float carried = (1.0f - std::exp(-kDrag * time)) / kDrag;
    piece.offset = {v0.x * carried, (v0.y + kGravity / kDrag) * carried - kGravity / kDrag * time};

    const float spin = Between(-540.0f, 540.0f, Unit(index, 4));
    piece.angle = Between(0.0f, 360.0f, Unit(index, 5)) + spin * time;
    const float tumble = Between(4.0f, 9.0f, Unit(index, 6));
    piece.flip = std::cos(tumble * time + Between(0.0f, kTwoPi, Unit(index, 7)));
    const float fadeFrom = life * (2.0f / 3.0f);
    piece.alpha = time < fadeFrom ? 1.0f : 1.0f - (time - fadeFrom) / (life - fadeFrom);
    return piece;
}

float KickAt(float elapsed) {
    constexpr float kPeak = 0.04f;
    if (elapsed <= 0.0f || elapsed >= kKickLength) return 0.0f;
    const float u = elapsed / kPeak;
    return u * std::exp(1.0f - u) * (1.0f - elapsed / kKickLength) / (1.0f - kPeak / kKickLength);
}

}  // namespace Corvane::Covertake::Motion
