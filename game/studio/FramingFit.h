#pragma once
// Framings fitted to the model on the set.
//
// Each zoom level frames a body part: FullHeight the whole figure, Waist the trunk from the hips to
// the top of the head, Head the head. A fitted framing is the camera pose, looking along the
// framing's authored direction, from which that part fills its share of the shot region (ShotRegion.h)
// with a margin all round, centred, wherever the current pose has put the part: a squat brings the
// head down, so the head framing comes down with it.
//
// Points are world-space vertices of the mesh renderers that hang under the part's joints (the
// mannequin's "<joint>:<part>" objects); the projection is the rig camera's perspective, given by its
// vertical field of view and the window's aspect.

#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Rect.h"
#include "game/records/ZoomData.h"

namespace engine {
class AnimationController;
}

namespace Corvane::Covertake {

// The part of the shot region's height the framed part takes (the rest is margin, half above and
// half below): a head shot leaves room for the neck and shoulders, wider shots a thin margin.
float FramingFill(ZoomData::ZoomLevel level);

// The world-space vertices of the part that `level` frames, on the skeleton that `animator` drives
// (its joints in skeleton order), as the skeleton stands now.
std::vector<glm::vec3> FramedPoints(const engine::AnimationController& animator, ZoomData::ZoomLevel level);

// How the camera sees: tan of half its vertical field of view, the window's width over height, and
// the shot region as fractions of the window (ShotRegionFraction).
struct ShotLens {
    float tanHalfFovY = 0.0f;
    float aspect = 1.0f;
    engine::Rect region;
};
ShotLens ShotLensFor(float fieldOfViewDegrees, int screenWidth, int screenHeight);

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The pose with `rotation` nearest to the points from which all of them project inside the shot
// region shrunk about its centre to `fill` of its height (and at most 90 % of its width), centred in
// it along the looser direction. No points give the rotation at the origin.
CameraPose FitFraming(std::span<const glm::vec3> points, const glm::quat& rotation, const ShotLens& lens, float fill);

// Where the points land seen from `pose`: the bounds of their projections in fractions of the shot
// region (0..1 along each axis is inside, y up). Points behind the camera make it span everything.
engine::Rect ProjectedInRegion(std::span<const glm::vec3> points, const CameraPose& pose, const ShotLens& lens);

}  // namespace Corvane::Covertake
