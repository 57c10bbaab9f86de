#pragma once
// SmoothDampTransform: glides its object's world position and rotation toward a target pose, once
// per frame after all updates (late update), so that targets written during this frame's updates
// take effect in this same frame. Setting a target never moves the transform by itself; only the
// value present at the smoothing step counts.
//
// Position: critically damped smoothing of the vector with _velocity as state. Rotation: the
// quaternion smoothing of the engine (short-way flip, per-component smoothing, normalisation, and
// the derivative overwritten with the step actually taken). _deriv starts at (0, 0, 0, 1), so a new
// component turns a little in its first frames unless its rotation is the identity.
//
// A zero frame time leaves the pose and the smoothing state as they are.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Stagecraft::Common {

class SmoothDampTransform : public engine::Component {
    ENGINE_FIELDS((Optional, float, _smoothTimeMove, 0.3f),       // seconds
                  (Optional, float, _smoothTimeRotation, 0.3f))  // seconds

public:
    glm::vec3 TargetPosition() const { return _targetPosition; }
    void TargetPosition(glm::vec3 value) { _targetPosition = value; }
    glm::quat TargetRotation() const { return _targetRotation; }
    void TargetRotation(glm::quat value) { _targetRotation = value; }

protected:
    void OnLateUpdate() override;

private:
    glm::vec3 _velocity{0.0f};
    glm::quat _deriv{1.0f, 0.0f, 0.0f, 0.0f};  // (x, y, z, w) = (0, 0, 0, 1)
    glm::vec3 _targetPosition{0.0f};
    glm::quat _targetRotation{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Stagecraft::Common
