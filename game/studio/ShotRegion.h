#pragma once
// The shot region: the part of the window that a photograph shows.
//
// The top band (the progress bar) and the control band cover the top and the bottom of the set; the
// photo is the centred rectangle of the magazine's portrait aspect (3:4) as tall as the space between
// them, and narrower windows shrink it (keeping the aspect) to their width. The reference picture, the
// photo, the retouch prints and the cover are all cut to this region of their capture, so the target
// card shows exactly what the player frames, and every cover has the same shape in every window.
//
// Rectangles are in pixels with the origin at the bottom left; a capture of the whole window at any
// size holds the region at the same fractions of its width and height.

#include <memory>

#include "engine/math/Rect.h"

namespace engine {
class Picture;
class Texture2D;
}  // namespace engine

namespace Corvane::Covertake {

// Width over height of every photo and cover.
inline constexpr float kPhotoAspect = 0.75f;
// The bands' heights in canvas units (the canvas's 1080 x 1920 reference, scaled as the game's canvas
// scales it: the reference rect always fits the window).
inline constexpr float kTopBandHeight = 440.0f;
inline constexpr float kControlBandHeight = 420.0f;

// Canvas units to window pixels for a window of that size.
float CanvasScaleFor(int screenWidth, int screenHeight);
// The set's visible band between the top and the control band, as wide as the window.
engine::Rect SetBandPixels(int screenWidth, int screenHeight);
// The shot region of a window of that size; empty for a window with no room between the bands.
engine::Rect ShotRegionPixels(int screenWidth, int screenHeight);
// The shot region of the current screen.
engine::Rect ShotRegionPixels();
// The region as fractions (0..1) of the window's width and height.
engine::Rect ShotRegionFraction(int screenWidth, int screenHeight);

// A picture of the shot region of `texture`, a capture of the whole current screen at any size:
// pivot at the centre, 100 texture pixels per world unit. Throws engine::MissingReference for no
// texture.
std::shared_ptr<engine::Picture> ShotPicture(std::shared_ptr<engine::Texture2D> texture);

}  // namespace Corvane::Covertake
