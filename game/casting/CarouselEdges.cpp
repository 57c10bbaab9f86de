#include "game/casting/CarouselEdges.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Scalar.h"

namespace Corvane::Covertake {

void CarouselEdges::Frame(engine::Ref<engine::Camera> camera) {
    _camera = camera;
    Place();
}

void CarouselEdges::Place() {
    if (!_camera) return;
    const engine::Transform& eye = _camera->GetTransform();
    const glm::vec3 center = _center->Position();
    const glm::vec3 forward = eye.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Sideways along the ground, so the points stay level with the centre under a tilted camera.
    glm::vec3 right = eye.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    right.y = 0.0f;
    if (glm::length(right) < 1e-4f) return;
    right = glm::normalize(right);
    const float depth = std::max(0.1f, glm::dot(center - eye.Position(), forward));
    const float halfWidth = depth * std::tan(0.5f * _camera->FieldOfView() * engine::kDegToRad) * _camera->Aspect();
    const float offset = halfWidth + _margin;
    _left->Position(center - right * offset);
    _right->Position(center + right * offset);
}

}  // namespace Corvane::Covertake
