#include "game/studio/FramingFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/studio/ShotRegion.h"

namespace Corvane::Covertake {
namespace {

using engine::HumanoidJoint;

constexpr float kNearest = 0.3f;       // no point comes closer to the lens than this (metres)
constexpr float kWidthFill = 0.9f;
constexpr HumanoidJoint kTrunk[] = {HumanoidJoint::Pelvis, HumanoidJoint::Spine, HumanoidJoint::Chest,
                                    HumanoidJoint::Neck, HumanoidJoint::Head};

bool FramesJoint(ZoomData::ZoomLevel level, int joint) {
    switch (level) {
        case ZoomData::ZoomLevel::FullHeight: return true;
        case ZoomData::ZoomLevel::Waist:
            return std::find(std::begin(kTrunk), std::end(kTrunk), static_cast<HumanoidJoint>(joint)) != std::end(kTrunk);
        case ZoomData::ZoomLevel::Head: return joint == static_cast<int>(HumanoidJoint::Head);
    }
    return false;
}

void AddRendererPoints(const engine::Transform& part, std::vector<glm::vec3>& points) {
    const auto* renderer = part.GetSceneObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->Mesh()) return;
    const glm::mat4 toWorld = part.LocalToWorldMatrix();
    for (const glm::vec3& p : renderer->Mesh()->Positions()) points.emplace_back(toWorld * glm::vec4(p, 1.0f));
}

// The interval of offsets along one axis for which every point's tangent lies in [lo, hi], given
// each point's coordinate along the axis (relative to the centre) and its depth.
struct Interval {
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();
    bool Empty() const { return min > max; }
};

}  // namespace

float FramingFill(ZoomData::ZoomLevel level) {
    switch (level) {
        case ZoomData::ZoomLevel::FullHeight: return 0.88f;
        case ZoomData::ZoomLevel::Waist: return 0.84f;
        case ZoomData::ZoomLevel::Head: return 0.5f;
    }
    return 0.8f;
}

std::vector<glm::vec3> FramedPoints(const engine::AnimationController& animator, ZoomData::ZoomLevel level) {
    std::vector<glm::vec3> points;
    const auto& joints = animator.Joints();
    for (std::size_t j = 0; j < joints.size() && j < engine::kHumanoidJointCount; ++j) {
        if (!joints[j] || !FramesJoint(level, static_cast<int>(j))) continue;
        const std::string_view name = engine::JointName(static_cast<HumanoidJoint>(j));
        for (const engine::Transform* child : joints[j]->Children()) {
            if (!child) continue;
            const std::string& childName = child->GetSceneObject()->Name();
            // The joint's own parts, not the joints hanging below it.
            if (childName.size() > name.size() && childName.compare(0, name.size(), name) == 0 && childName[name.size()] == ':') {
                AddRendererPoints(*child, points);
            }
        }
    }
    return points;
}

ShotLens ShotLensFor(float fieldOfViewDegrees, int screenWidth, int screenHeight) {
    ShotLens lens;
    lens.tanHalfFovY = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    lens.aspect = static_cast<float>(std::max(1, screenWidth)) / static_cast<float>(std::max(1, screenHeight));
    lens.region = ShotRegionFraction(screenWidth, screenHeight);
    return lens;
}

CameraPose FitFraming(std::span<const glm::vec3> points, const glm::quat& rotation, const ShotLens& lens, float fill) {
    CameraPose pose{glm::vec3(0.0f), rotation};
    if (points.empty()) return pose;
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);

    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : points) centre += p;
    centre /= static_cast<float>(points.size());

    // The shrunk region in tangents of the view: normalised device coordinates times the half-extents.
    const float tanX = lens.tanHalfFovY * lens.aspect;
    const glm::vec2 middle = lens.region.Center();
    const float halfH = lens.region.height * 0.5f * fill;
    const float halfW = lens.region.width * 0.5f * std::min(kWidthFill, 1.0f);
    const float v0 = (2.0f * (middle.y - halfH) - 1.0f) * lens.tanHalfFovY;
    const float v1 = (2.0f * (middle.y + halfH) - 1.0f) * lens.tanHalfFovY;
    const float h0 = (2.0f * (middle.x - halfW) - 1.0f) * tanX;
    const float h1 = (2.0f * (middle.x + halfW) - 1.0f) * tanX;

    // With the camera at centre + a*up + b*right - d*forward, a point's depth is its depth behind the
    // centre plus d, and its tangent (Y - a) / depth: each point bounds a and b linearly for each d.
    float nearest = std::numeric_limits<float>::infinity();
    for (const glm::vec3& p : points) nearest = std::min(nearest, glm::dot(p - centre, forward));
    auto solve = [&](float d, Interval& a, Interval& b) {
        a = {};
        b = {};
        for (const glm::vec3& p : points) {
            const glm::vec3 q = p - centre;
            const float z = glm::dot(q, forward) + d;
            const float y = glm::dot(q, up);
            const float x = glm::dot(q, right);
            a.min = std::max(a.min, y - v1 * z);
            a.max = std::min(a.max, y - v0 * z);
            b.min = std::max(b.min, x - h1 * z);
            b.max = std::min(b.max, x - h0 * z);
        }
        return !a.Empty() && !b.Empty();
    };
    float lo = kNearest - nearest;
    float hi = lo + 1.0f;
    Interval a, b;
    for (int i = 0; i < 40 && !solve(hi, a, b); ++i) hi = lo + (hi - lo) * 2.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (solve(mid, a, b)) hi = mid;
        else lo = mid;
    }
    solve(hi, a, b);
    const float offsetUp = 0.5f * (a.min + a.max);
    const float offsetRight = 0.5f * (b.min + b.max);
    pose.position = centre + offsetUp * up + offsetRight * right - hi * forward;
    return pose;
}

engine::Rect ProjectedInRegion(std::span<const glm::vec3> points, const CameraPose& pose, const ShotLens& lens) {
    const glm::quat inverse = glm::inverse(pose.rotation);
    float xMin = std::numeric_limits<float>::infinity(), yMin = xMin;
    float xMax = -xMin, yMax = -xMin;
    for (const glm::vec3& p : points) {
        const glm::vec3 q = inverse * (p - pose.position);
        if (q.z <= 1e-4f) return engine::Rect::MinMax(-1e9f, -1e9f, 1e9f, 1e9f);
        // Window fractions, then region fractions.
        const float wx = 0.5f + 0.5f * q.x / (q.z * lens.tanHalfFovY * lens.aspect);
        const float wy = 0.5f + 0.5f * q.y / (q.z * lens.tanHalfFovY);
        const float rx = (wx - lens.region.x) / lens.region.width;
        const float ry = (wy - lens.region.y) / lens.region.height;
        xMin = std::min(xMin, rx);
        xMax = std::max(xMax, rx);
        yMin = std::min(yMin, ry);
        yMax = std::max(yMax, ry);
    }
    return engine::Rect::MinMax(xMin, yMin, xMax, yMax);
}

}  // namespace Corvane::Covertake
