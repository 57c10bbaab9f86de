/*
 * Shapes a cover mesh to the screen once, at creation; a later change of screen size does not
 * reach it.
 */
#include "game/finishing/MagazineGameObject.h"

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace Corvane::Covertake {

void MagazineGameObject::OnCreate() {
    engine::Transform& mesh = _meshRoot->GetTransform();
    const glm::vec3 scale = mesh.LocalScale();
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // On a 1080 x 1920 screen the aspect is 0.5625, so a scale of (1, 1, 2) becomes (1.125, 1, 2).
    mesh.LocalScale({scale.z * aspect, scale.y, scale.z});
}

}  // namespace Corvane::Covertake
