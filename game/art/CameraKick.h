#pragma once
// CameraKick: the camera's jolt when a photo is taken. Kick() narrows the field of view by a few
// percent in a sharp punch that eases back to where it was over 0.32 s (Motion::KickAt), as if the
// camera had been bumped toward the model. Only the field of view moves, so it adds to whatever
// places the camera, and it ends exactly at the field of view it started from. Game time drives it:
// a pause holds it.
//
// Kick after the photo is captured, so the picture is taken from the camera at rest.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"

namespace Corvane::Covertake {

class CameraKick final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Camera>, _camera),
                  (Optional, float, _strength, 0.05f))  // the share of the field of view taken at the peak

public:
    // Starts the kick; a kick during a kick starts over from the field of view at rest.
    void Kick();
    bool IsKicking() const { return _kicking; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Stop();

    bool _kicking = false;
    float _elapsed = 0.0f;
    float _restFieldOfView = 0.0f;
};

}  // namespace Corvane::Covertake
