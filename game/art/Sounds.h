#pragma once
// The names of the game's sounds, as content/sounds.json lists them: every screen plays its sounds
// through these, so a name the bank lacks is caught by one test instead of one silent screen.

#include <array>
#include <string_view>

namespace Corvane::Covertake::Sounds {

inline constexpr std::string_view kShutter = "shutter";
inline constexpr std::string_view kTap = "tap";
inline constexpr std::string_view kCarouselSlide = "carousel-slide";
inline constexpr std::string_view kBackdropSwipe = "backdrop-swipe";
inline constexpr std::string_view kZoomHum = "zoom-hum";  // loops while the zoom is held
inline constexpr std::string_view kStageRight = "stage-right";
inline constexpr std::string_view kStageWrong = "stage-wrong";
inline constexpr std::string_view kReactionBad = "reaction-bad";
inline constexpr std::string_view kReactionGood = "reaction-good";
inline constexpr std::string_view kReactionBest = "reaction-best";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kTitleDrop = "title-drop";
inline constexpr std::string_view kHint = "hint";

inline constexpr std::array kAll{kShutter,      kTap,          kCarouselSlide, kBackdropSwipe, kZoomHum,
                                 kStageRight,   kStageWrong,   kReactionBad,   kReactionGood,  kReactionBest,
                                 kCoin,         kTitleDrop,    kHint};

}  // namespace Corvane::Covertake::Sounds
