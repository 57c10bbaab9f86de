#pragma once
// Where texts go on a magazine cover: the guides a dropped item snaps to, the one size all titles
// share, and the part of the photo no title may cover (the model's head).
//
// All rectangles are in the cover's own units with y up; the cover rect is any rect (the text stage
// passes its local rect, centred on its pivot). Fractions are of the cover's width and height.
//
// Guides: the masthead band across the top and the foot band across the bottom (a title goes in one
// of them), and a coverline column down each side between the two bands (subtitles go there).
//
// The rules:
//   TitleScale   one scale for every title picture, so that all of them stand at one cap height, the
//                largest that lets the widest fit the cover between its margins and the tallest fit
//                the masthead band.
//   SnapTitle    a title always lands in a band, centred across the cover: the masthead, or the foot
//                band when the masthead would cover the keep-clear rect (the head) and the foot would
//                not; with both free, the band nearer the drop; with both blocked, the one that covers
//                less of it.
//   SnapLine     a coverline dropped near a column (its centre within kSnapDistance of the width from
//                the column's line) takes the column's edge; one that would cover the head goes to the
//                nearer column whatever the distance; it stays inside the cover's margins and out of
//                the placed title's band.

#include <optional>
#include <span>

#include <glm/vec2.hpp>

#include "engine/math/Rect.h"

namespace engine {
class AnimationController;
class Camera;
}  // namespace engine

namespace Corvane::Covertake::CoverLayout {

inline constexpr float kMargin = 0.04f;        // of the cover's width, on every side
inline constexpr float kMastheadShare = 0.17f;  // of the cover's height, each band
inline constexpr float kColumnShare = 0.34f;    // of the cover's width, each column
inline constexpr float kSnapDistance = 0.14f;   // of the cover's width

struct Guides {
    engine::Rect masthead;
    engine::Rect foot;
    engine::Rect left;
    engine::Rect right;
};
Guides GuidesFor(const engine::Rect& cover);

// The one scale (cover units per picture pixel) for pictures of these sizes that fits the widest in
// `box.x` and the tallest in `box.y`; 0 for no pictures or an empty box.
float OneScaleToFit(std::span<const glm::vec2> pictureSizes, glm::vec2 box);
// The titles' scale on a cover: OneScaleToFit into the cover's width less its margins and the
// masthead band less its margins.
float TitleScale(std::span<const glm::vec2> titlePictureSizes, const engine::Rect& cover);

// The centre of a title of `size` dropped with its centre at `drop`.
glm::vec2 SnapTitle(glm::vec2 drop, glm::vec2 size, const engine::Rect& cover, const std::optional<engine::Rect>& keepClear);
// The centre of a coverline of `size` dropped with its centre at `drop`; `title` is the placed
// title's box, if there is one.
glm::vec2 SnapLine(glm::vec2 drop, glm::vec2 size, const engine::Rect& cover, const std::optional<engine::Rect>& keepClear,
                   const std::optional<engine::Rect>& title);

// The rect of `size` centred on `centre`.
engine::Rect Box(glm::vec2 centre, glm::vec2 size);
// `fraction` (0..1 of the cover, y up) in the cover's units.
engine::Rect FromFraction(const engine::Rect& fraction, const engine::Rect& cover);

// Where the model's head is on a photo that `camera` takes now (as fractions of the photo, y up,
// grown by a small margin for hair), from the head's mesh points on `animator`'s skeleton; none
// when it has no head parts or the head is behind the camera.
std::optional<engine::Rect> HeadOnPhoto(const engine::AnimationController& animator, const engine::Camera& camera,
                                        int screenWidth, int screenHeight);

}  // namespace Corvane::Covertake::CoverLayout
