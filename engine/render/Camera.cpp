#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
std::uint64_t NextOrder() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Camera::Order::Order() : value(NextOrder()) {}

Camera::~Camera() { _live.Leave(this); }

void Camera::CopyFrom(const Camera& other) {
    if (&other == this) return;
    Configure(other.Settings());
    Transform& mine = GetTransform();
    const Transform& theirs = other.GetTransform();
    mine.Position(theirs.Position());
    mine.Rotation(theirs.Rotation());
}

Rect Camera::PixelRect() const {
    const float width = static_cast<float>(_targetTexture ? _targetTexture->Width() : Screen::Width());
    const float height = static_cast<float>(_targetTexture ? _targetTexture->Height() : Screen::Height());
    const Rect& v = _viewport;
    const float x0 = std::clamp(v.x, 0.0f, 1.0f) * width, x1 = std::clamp(v.XMax(), 0.0f, 1.0f) * width;
    const float y0 = std::clamp(v.y, 0.0f, 1.0f) * height, y1 = std::clamp(v.YMax(), 0.0f, 1.0f) * height;
    return Rect::MinMax(x0, y0, x1, y1);
}

int Camera::PixelWidth() const { return static_cast<int>(PixelRect().width); }
int Camera::PixelHeight() const { return static_cast<int>(PixelRect().height); }

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return ViewMatrix(t.Position(), t.Rotation());
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (_orthographic) {
        return OrthographicLH(_orthographicSize, Aspect(), _nearClipPlane, _farClipPlane);
    }
    return PerspectiveLH(_fieldOfView, Aspect(), _nearClipPlane, _farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return WorldToScreen(WorldToCameraMatrix(), ProjectionMatrix(), PixelRect(), world);
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    return ScreenToRay(WorldToCameraMatrix(), ProjectionMatrix(), PixelRect(), pixel);
}

void Camera::OnEnable() { _live.Join(this); }

void Camera::OnDisable() { _live.Leave(this); }

}  // namespace engine
