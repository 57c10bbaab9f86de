#include "game/studio/SmoothDampTransform.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/platform/Time.h"

namespace Stagecraft::Common {

void SmoothDampTransform::OnLateUpdate() {
    engine::Transform& transform = GetTransform();
    const float deltaTime = engine::Time::DeltaTime();
    transform.Position(
        engine::SmoothDamp(transform.Position(), _targetPosition, _velocity, _smoothTimeMove, deltaTime));
    transform.Rotation(
        engine::SmoothDampRotation(transform.Rotation(), _targetRotation, _deriv, _smoothTimeRotation, deltaTime));
}

}  // namespace Stagecraft::Common
