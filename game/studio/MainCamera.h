#pragma once
// MainCamera: the camera rig through which the player sees the set. It holds the rig's camera, the
// smoothing that moves it and the capture component of its camera, and remembers the rest pose
// taken when it is created. Nothing moves the rig's transform directly: code sets the smoothing
// targets, and ResetPosition() sets them back to the rest pose so that the camera glides home.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/SmoothDampTransform.h"

namespace Corvane::Covertake {

class MainCamera : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Camera>, _camera),
                  (Required, engine::Ref<Stagecraft::Common::SmoothDampTransform>, _smoothDamp),
                  (Required, engine::Ref<Stagecraft::Common::CameraScrenCapture>, _cameraScrenCapture))

public:
    const engine::Ref<engine::Camera>& Camera() const { return _camera; }
    const engine::Ref<Stagecraft::Common::SmoothDampTransform>& SmoothDamp() const { return _smoothDamp; }
    const engine::Ref<Stagecraft::Common::CameraScrenCapture>& CameraScrenCapture() const { return _cameraScrenCapture; }

    // Points the smoothing targets back at the rest pose; the transform itself is not touched.
    void ResetPosition();

protected:
    // Takes the rest pose from this object's world pose and aims the smoothing at it.
    void OnCreate() override;

private:
    glm::vec3 _initialPosition{0.0f};
    glm::quat _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Corvane::Covertake
