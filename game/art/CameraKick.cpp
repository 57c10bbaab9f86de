#include "game/art/CameraKick.h"

#include "engine/platform/Time.h"
#include "game/art/Motion.h"

namespace Corvane::Covertake {

void CameraKick::Kick() {
    if (!_kicking) _restFieldOfView = _camera->FieldOfView();
    _kicking = true;
    _elapsed = 0.0f;
}

void CameraKick::OnLateUpdate() {
    if (!_kicking) return;
    _elapsed += engine::Time::DeltaTime();
    if (_elapsed >= Motion::kKickLength) {
        Stop();
        return;
    }
    _camera->FieldOfView(_restFieldOfView * (1.0f - _strength * Motion::KickAt(_elapsed)));
}

void CameraKick::OnDisable() {
    if (_kicking) Stop();
}

void CameraKick::Stop() {
    _kicking = false;
    if (_camera) _camera->FieldOfView(_restFieldOfView);
}

}  // namespace Corvane::Covertake
