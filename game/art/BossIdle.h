#pragma once
// BossIdle: the boss alive while he waits. His torso breathes (grows a little taller and wider from
// its lower edge and back, Motion::BreathAt), his head rides up and down on it, and now and then he
// blinks (the head shows its eyes-shut picture for a moment, Motion::EyesShutAt). The torso and the
// head are separate images over one another, so the torso is drawn whole and the head moves over it.
// Game time since the object became live drives it (a pause holds him still); becoming inactive puts
// everything back at rest.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class BossIdle final : public engine::Component {
    using PictureRef = std::shared_ptr<engine::Picture>;
    ENGINE_FIELDS((Required, engine::Ref<engine::RectTransform>, _torso),  // pivot at its lower edge
                  (Required, engine::Ref<engine::Image>, _head),
                  (Required, PictureRef, _eyesShut),
                  (Optional, glm::vec2, _breathScale, 0.012f, 0.03f),  // the torso's growth at a full breath, x and y
                  (Optional, float, _shoulders, 1.0f))  // the shoulders' height in the torso's rect, 0..1: the head rides there

public:
    bool EyesShut() const { return _shut; }

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void AfterConfigure();  // set on a live object: starts from its rest pose now
    void Pose(float time);

    float _elapsed = 0.0f;
    bool _shut = false;
    PictureRef _eyesOpen;
    glm::vec3 _torsoRest{1.0f};
    glm::vec2 _headRest{0.0f};
};

}  // namespace Corvane::Covertake
