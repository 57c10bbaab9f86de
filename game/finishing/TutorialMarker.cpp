#include "game/finishing/TutorialMarker.h"

#include "engine/core/SceneObject.h"

namespace Corvane::Covertake {

void TutorialMarker::OnEnable() {
    if (_pointer && _target) _pointer->PointAt(_target);
}

void TutorialMarker::OnDisable() {
    if (!_pointer || _pointer->IsMarkedForDestroy()) return;
    if (_pointer->Target() == _target || !_pointer->Target()) _pointer->Hide();
}

}  // namespace Corvane::Covertake
