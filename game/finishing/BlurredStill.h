#pragma once
// BlurredStill: a photo turned into the calm backdrop of the finishing screens, the set as a soft,
// dimmed still instead of the live scene. Made once when a screen opens (a small picture, blurred on
// the CPU from a small mip level of the photo, so no full-size decode), then drawn like any image:
// it costs nothing per frame beyond one textured quad.

#include <memory>

#include "engine/math/Color.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

// The still is this many pixels tall (the width follows the photo's aspect); drawn stretched over the
// window with bilinear filtering, that is already soft before any blur.
inline constexpr int kStillHeight = 48;

struct StillLook {
    float keep = 0.32f;                        // how much of the photo's colour stays
    engine::Color shade{0.09f, 0.10f, 0.14f};  // what the rest is made of (the game's backdrop colour)
    int blurPasses = 3;                        // box blurs of radius 2 (three approach a Gaussian)
};

// The still of `photo` (its picture rect of its texture, compressed or not); null for no photo or a
// photo without pixels.
std::shared_ptr<engine::Picture> BlurredStill(const engine::Picture* photo, const StillLook& look = {});

}  // namespace Corvane::Covertake
