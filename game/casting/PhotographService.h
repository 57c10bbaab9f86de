#pragma once
// PhotographService: the photograph stage. The chosen model loops the level's pose; the player taps
// anywhere once, the tap is the shutter. The model freezes, the rig's camera image is captured, the
// flash and the photo are shown, and the stage pays MaxReward when the tap caught the pose inside one
// of its windows, MinReward otherwise. In tutorial runs (the first three plays) the model slows to
// half speed and the hint markers light while the pose is inside a window.
//
// The same service freezes the reference shot's copy of the model in the level's pose and makes the
// photograph record of random levels.

#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "game/studio/MainCamera.h"
#include "game/studio/AnimationData.h"
#include "game/casting/PhotograpgView.h"
#include "game/studio/ShootingModel.h"
#include "game/records/PhotographLevelData.h"
#include "game/records/PhotographResult.h"
#include "game/records/ServiceBase.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class PhotographService final : public ServiceBase {
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Inherited, std::shared_ptr<engine::Picture>, _standartIcon),
                            (Required, engine::Ref<PhotograpgView>, _photograpgView),
                            (Optional, std::vector<engine::Ref<AnimationData>>, _possibleAnimationsData),
                            (Optional, PhotographLevelData, _photographLevelData))

public:
    static constexpr float kSpeedCoef = 0.8f;   // the pose's playback speed
    static constexpr float kHoldAfterPhoto = 1.0f;  // seconds of the frozen set after the photo

    PhotographService() : ServiceBase("PhotographService") {}

    // Stores the level's record.
    void Initialize(PhotographLevelData photographLevelData);

    // Runs the stage on the model standing on the set, with the reference picture in the card.
    // Without a pose in the record it only stops the model and completes at once with 0 (the screen
    // stays hidden and the tutorial counter is untouched). Only a press that begins after the stage
    // has started is the shutter.
    engine::Task<PhotographResult> StartPhotohraph(engine::Ref<MainCamera> mainCamera,
                                                   engine::Ref<ShootingModel> shootingModel,
                                                   std::shared_ptr<engine::Picture> referenceSprite);

    // Freezes the model in the record's pose at the middle of its first window (just stops it when
    // the record has no pose). Throws std::out_of_range for a pose without windows.
    void SetupRightShootingModel(engine::Ref<ShootingModel> shootingModel);

    // A record with a random pose of every pose offered, paying 200 and 100. Throws
    // std::out_of_range when no pose is offered.
    PhotographLevelData GenerateRandomPhotographData();

    // The authored icon while the record has a pose, none otherwise.
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    const PhotographLevelData& Data() const { return _photographLevelData; }
    const engine::Ref<PhotograpgView>& View() const { return _photograpgView; }
    const std::vector<engine::Ref<AnimationData>>& PossibleAnimations() const { return _possibleAnimationsData; }
};

}  // namespace Corvane::Covertake
