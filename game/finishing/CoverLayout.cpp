#include "game/finishing/CoverLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/render/Camera.h"
#include "engine/core/SceneObject.h"
#include "game/studio/FramingFit.h"

namespace Corvane::Covertake::CoverLayout {

namespace {

float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.XMax(), b.XMax()) - std::max(a.XMin(), b.XMin());
    const float h = std::min(a.YMax(), b.YMax()) - std::max(a.YMin(), b.YMin());
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

bool Covers(const engine::Rect& box, const std::optional<engine::Rect>& keepClear) {
    return keepClear && OverlapArea(box, *keepClear) > 0.0f;
}

// `value` kept within [low, high]; the middle of the range when the range is empty (an item larger
// than the room it has stays centred on it).
float Within(float value, float low, float high) { return low <= high ? std::clamp(value, low, high) : 0.5f * (low + high); }

}  // namespace

engine::Rect Box(glm::vec2 centre, glm::vec2 size) {
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

engine::Rect FromFraction(const engine::Rect& fraction, const engine::Rect& cover) {
    return {cover.x + fraction.x * cover.width, cover.y + fraction.y * cover.height, fraction.width * cover.width,
            fraction.height * cover.height};
}

Guides GuidesFor(const engine::Rect& cover) {
    const float margin = kMargin * cover.width;
    const float band = kMastheadShare * cover.height;
    const float inner = cover.width - 2.0f * margin;
    Guides guides;
    guides.masthead = {cover.XMin() + margin, cover.YMax() - margin - band, inner, band};
    guides.foot = {cover.XMin() + margin, cover.YMin() + margin, inner, band};
    const float columnBottom = guides.foot.YMax();
    const float columnHeight = std::max(0.0f, guides.masthead.YMin() - columnBottom);
    const float column = kColumnShare * cover.width;
    guides.left = {cover.XMin() + margin, columnBottom, column, columnHeight};
    guides.right = {cover.XMax() - margin - column, columnBottom, column, columnHeight};
    return guides;
}

float OneScaleToFit(std::span<const glm::vec2> pictureSizes, glm::vec2 box) {
    float widest = 0.0f, tallest = 0.0f;
    for (const glm::vec2& size : pictureSizes) {
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
    }
    if (widest <= 0.0f || tallest <= 0.0f || box.x <= 0.0f || box.y <= 0.0f) return 0.0f;
    return std::min(box.x / widest, box.y / tallest);
}

float TitleScale(std::span<const glm::vec2> titlePictureSizes, const engine::Rect& cover) {
    const Guides guides = GuidesFor(cover);
    // The band's own margin keeps the title's shadow off the cover's edge and the lines below it.
    const float inset = kMargin * cover.width * 0.5f;
    return OneScaleToFit(titlePictureSizes, {guides.masthead.width, guides.masthead.height - 2.0f * inset});
}

glm::vec2 SnapTitle(glm::vec2 drop, glm::vec2 size, const engine::Rect& cover, const std::optional<engine::Rect>& keepClear) {
    const Guides guides = GuidesFor(cover);
    const float x = cover.Center().x;
    const glm::vec2 top{x, guides.masthead.YMax() - size.y * 0.5f};
    const glm::vec2 bottom{x, guides.foot.YMin() + size.y * 0.5f};
    const float topCovers = keepClear ? OverlapArea(Box(top, size), *keepClear) : 0.0f;
    const float bottomCovers = keepClear ? OverlapArea(Box(bottom, size), *keepClear) : 0.0f;
    if (topCovers > 0.0f || bottomCovers > 0.0f) {
        if (topCovers != bottomCovers) return topCovers < bottomCovers ? top : bottom;
    }
    return std::abs(drop.y - top.y) <= std::abs(drop.y - bottom.y) ? top : bottom;
}

glm::vec2 SnapLine(glm::vec2 drop, glm::vec2 size, const engine::Rect& cover, const std::optional<engine::Rect>& keepClear,
                   const std::optional<engine::Rect>& title) {
    const Guides guides = GuidesFor(cover);
    const float margin = kMargin * cover.width;
    const float leftX = guides.left.XMin() + size.x * 0.5f;
    const float rightX = guides.right.XMax() - size.x * 0.5f;
    const float snap = kSnapDistance * cover.width;

    glm::vec2 at{Within(drop.x, cover.XMin() + margin + size.x * 0.5f, cover.XMax() - margin - size.x * 0.5f),
                 Within(drop.y, cover.YMin() + margin + size.y * 0.5f, cover.YMax() - margin - size.y * 0.5f)};
    const float toLeft = std::abs(at.x - leftX);
    const float toRight = std::abs(at.x - rightX);
    if (std::min(toLeft, toRight) <= snap || Covers(Box(at, size), keepClear)) at.x = toLeft <= toRight ? leftX : rightX;

    // Out of the title's band: to the side of it the line was dropped on, if it has room there.
    if (title && Box(at, size).Overlaps(*title)) {
        const float below = title->YMin() - size.y * 0.5f;
        const float above = title->YMax() + size.y * 0.5f;
        const bool roomBelow = below - size.y * 0.5f >= cover.YMin() + margin;
        const bool roomAbove = above + size.y * 0.5f <= cover.YMax() - margin;
        const bool goBelow = roomBelow && (!roomAbove || at.y <= title->Center().y);
        if (roomBelow || roomAbove) at.y = goBelow ? below : above;
    }
    return at;
}

std::optional<engine::Rect> HeadOnPhoto(const engine::AnimationController& animator, const engine::Camera& camera,
                                        int screenWidth, int screenHeight) {
    const std::vector<glm::vec3> points = FramedPoints(animator, ZoomData::ZoomLevel::Head);
    if (points.empty()) return std::nullopt;
    const engine::Transform& eye = camera.GetTransform();
    const CameraPose pose{eye.Position(), eye.Rotation()};
    const engine::Rect head = ProjectedInRegion(points, pose, ShotLensFor(camera.FieldOfView(), screenWidth, screenHeight));
    if (head.width > 100.0f || head.height > 100.0f) return std::nullopt;  // behind the camera
    // Hair and a loose bun stand a little off the head's parts.
    const float grow = 0.02f;
    return engine::Rect::MinMax(head.XMin() - grow, head.YMin() - grow, head.XMax() + grow, head.YMax() + grow);
}

}  // namespace Corvane::Covertake::CoverLayout
