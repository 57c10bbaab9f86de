#pragma once
// Motion: the game's shared feel, as plain curves of time and the entrance setups every screen uses.
// Every curve is a pure function of the seconds since its motion began, so a run with a fixed time
// step draws the same frames each time, and a longer or shorter frame only samples the curve
// elsewhere. The components that play them (PressSpring, BossIdle, ConfettiBurst, CameraKick,
// SiblingStagger) keep nothing but the time.
//
// Contents: entrances; the button press; the boss's idle; the confetti burst; the camera kick.

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/ui/UiTween.h"

namespace Corvane::Covertake::Motion {

// ---- Entrances ---------------------------------------------------------------------------------------
// A screen or a panel: 0.25 s ease-out, fading in while it grows from 0.94 to its size.
inline const engine::UiTween::Setup kEntrance{._duration = 0.25f, ._fromScale = 0.94f, ._fromAlpha = 0.0f,
                                              ._ease = engine::Ease::OutCubic};
// The same for what shows over a paused game (the pause menu's card): real time drives it, since the
// game's time stands still meanwhile.
inline const engine::UiTween::Setup kOverlayEntrance{._duration = 0.25f, ._fromScale = 0.94f, ._fromAlpha = 0.0f,
                                                     ._ease = engine::Ease::OutCubic, ._unscaledTime = true};
// A card set onto a screen (the target card, the briefing's card): a beat after its screen, from a
// little smaller, settling with a slight overshoot so it lands.
inline const engine::UiTween::Setup kCardEntrance{._duration = 0.3f, ._delay = 0.08f, ._fromScale = 0.88f,
                                                  ._fromAlpha = 0.0f, ._ease = engine::Ease::OutBack};
// One icon of a row that fills in one after another: the icon pops in from small; SiblingStagger
// delays each by its place in the row.
inline const engine::UiTween::Setup kIconPop{._duration = 0.3f, ._fromScale = 0.4f, ._fromAlpha = 0.0f,
                                             ._ease = engine::Ease::OutBack};
inline const engine::UiTween::Setup kIconFade{._duration = 0.2f, ._fromAlpha = 0.0f, ._ease = engine::Ease::OutCubic};
inline constexpr float kIconStagger = 0.07f;  // seconds between two icons of a row

// ---- The button press ----------------------------------------------------------------------------------
inline constexpr float kPressedScale = 0.94f;
inline constexpr float kShortestPress = 0.06f;  // a tap shorter than this still presses down this long
inline constexpr float kSpringSettle = 0.45f;  // seconds after the release at which the spring is at rest
// While held: from `from` (the scale when the press began) down to kPressedScale, most of the way in
// about 0.05 s.
float PressDown(float from, float elapsed);
// After the release: from `from` back to 1 as a loose spring, overshooting a little past 1 once, and
// exactly 1 from kSpringSettle on.
float SpringBack(float from, float elapsed);

// ---- The boss's idle -------------------------------------------------------------------------------------
inline constexpr float kBreathPeriod = 3.6f;  // seconds of one breath
inline constexpr float kBlinkLength = 0.13f;  // seconds the eyes stay shut
// How far in a breath is, 0 (out) to 1 (in), easing in and out: 0 at time 0.
float BreathAt(float time);
// Whether the eyes are shut: a blink every few seconds, now and then a double one, never at time 0.
bool EyesShutAt(float time);

// ---- The confetti burst -----------------------------------------------------------------------------------
inline constexpr float kConfettiLength = 1.8f;  // seconds from the burst until the last piece is gone
struct ConfettiPiece {
    glm::vec2 offset{0.0f};  // from the burst's origin, canvas units, y up
    float angle = 0.0f;      // degrees about the view axis
    float flip = 1.0f;       // width factor -1..1, the piece tumbling
    float alpha = 0.0f;      // 0 before the burst and once it is over
    engine::Color color;
};
// Piece `index` of a burst at `time` seconds after it: thrown up and out, falling under gravity,
// spinning and tumbling, fading over its last third. The same index and time give the same piece.
ConfettiPiece ConfettiAt(int index, float time);

// ---- The camera kick ----------------------------------------------------------------------------------------
inline constexpr float kKickLength = 0.32f;  // seconds from the shutter until the camera is back at rest
// The kick's strength at `elapsed` seconds after the shutter: 0 at once, a sharp peak of 1 after
// about 0.04 s, easing back to exactly 0 by kKickLength.
float KickAt(float elapsed);

}  // namespace Corvane::Covertake::Motion
