#include "game/studio/MainCamera.h"

#include "engine/core/Transform.h"

namespace Corvane::Covertake {

void MainCamera::OnCreate() {
    const engine::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    _smoothDamp->TargetPosition(position);
    _smoothDamp->TargetRotation(rotation);
    _initialPosition = position;
    _initialRotation = rotation;
}

void MainCamera::ResetPosition() {
    _smoothDamp->TargetPosition(_initialPosition);
    _smoothDamp->TargetRotation(_initialRotation);
}

}  // namespace Corvane::Covertake
