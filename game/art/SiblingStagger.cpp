#include "game/art/SiblingStagger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Corvane::Covertake {

namespace {

// The place among the siblings that show: a row cleared and filled in one frame still holds the old
// items (marked to go at the end of the frame) before the new ones, and hidden items take no turn.
int PlaceInRow(const engine::Transform& self) {
    const engine::Transform* parent = self.Parent();
    if (!parent) return 0;
    int place = 0;
    for (const engine::Transform* sibling : parent->Children()) {
        if (sibling == &self) break;
        const engine::SceneObject* object = sibling->GetSceneObject();
        if (object->ActiveSelf() && !object->IsMarkedForDestroy()) ++place;
    }
    return place;
}

}  // namespace

void SiblingStagger::AfterConfigure() {
    if (IsLive()) OnEnable();
}

void SiblingStagger::OnEnable() {
    const float delay = _step * static_cast<float>(PlaceInRow(GetTransform()));
    for (const engine::Ref<engine::UiTween>& tween : _tweens) {
        if (!tween) continue;
        engine::UiTween::Setup setup = tween->Settings();
        setup._delay = delay;
        tween->Configure(setup);
        tween->Play();
    }
}

}  // namespace Corvane::Covertake
