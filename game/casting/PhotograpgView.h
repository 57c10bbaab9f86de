#pragma once
// PhotograpgView: the photograph screen. The reference picture in its card, the full-screen flash,
// the captured photo shown for a moment, and the hint markers that light while the pose is inside
// one of its windows (in tutorial runs).

#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Event.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "game/art/CameraKick.h"
#include "game/studio/ReferenceFrame.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class PhotograpgView final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<ReferenceFrame>, _referenceFrame),
                  (Required, engine::Ref<engine::Image>, _flashImage),
                  (Required, engine::Ref<engine::Image>, _screenShootImage),
                  (Optional, std::vector<engine::Ref<engine::SceneObject>>, _doneTutorials),
                  (Required, engine::Ref<engine::EventTrigger>, _shutterArea),  // the whole screen
                  (Optional, engine::Ref<CameraKick>, _cameraKick))  // the player's camera jolts with the flash

public:
    // A press anywhere on the screen (or its key) while it shows.
    engine::Event<> ShutterPressed;

    static constexpr float kFlashRise = 0.1f;    // seconds for the flash to reach full alpha
    static constexpr float kPhotoShown = 1.0f;   // seconds the captured photo stays

    // Shows the reference picture in the card.
    void SetReference(std::shared_ptr<engine::Picture> sprite);

    // The shutter's feedback: the flash rises from transparent to full alpha over 0.1 s (its authored
    // colour gives red, green and blue) while the camera kicks (when there is a kick), vanishes, and
    // the captured photo shows for 1 s of game time.
    // The photo's element keeps its height and takes the photo's proportions.
    engine::Routine Flash(std::shared_ptr<engine::Picture> screenSprite);

    const std::vector<engine::Ref<engine::SceneObject>>& DoneTutorials() const { return _doneTutorials; }
    const engine::Ref<engine::Image>& FlashImage() const { return _flashImage; }
    const engine::Ref<engine::Image>& ScreenShootImage() const { return _screenShootImage; }
    const engine::Ref<ReferenceFrame>& Frame() const { return _referenceFrame; }

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Covertake
