#pragma once
// ZoomService: the zoom stage. The player holds the zoom controls to move the rig between the
// full-height framing (share 0, _zoomPoints[0]) and the head close-up (share 1, _zoomPoints[2]);
// Complete pays MaxReward when the share's zoom level is the level's target, MinReward otherwise.
// It also puts the reference shot's camera at the target framing and makes random zoom records.
//
// The share moves by one per second of frame time while a control is held and is clamped to
// [0, 1]. The rig is not moved when the stage starts, only by zoom input (it glides through its
// smoothing). Tutorial: the first three stages that are not automatic show hints; the moment the
// share reaches the target level the hints turn Done (zoom locked, complete free).

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Completion.h"
#include "game/records/StageRun.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/MainCamera.h"
#include "game/camera/ZoomView.h"
#include "game/records/ServiceBase.h"
#include "game/records/ZoomData.h"
#include "game/records/ZoomResult.h"

namespace Corvane::Covertake {

class ZoomService final : public ServiceBase {
    using Points = std::vector<engine::Ref<engine::Transform>>;
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Required, engine::Ref<ZoomView>, _zoomView),
                            (Required, Points, _zoomPoints),  // at least three; element 1 is not read
                            (Internal, engine::Ref<MainCamera>, _zoomCamera))

public:
    ZoomService() : ServiceBase("ZoomService") {}

    // Takes the level's record and resets the zoom share to 0.
    void Initialize(ZoomData zoomData);
    // Runs the stage. An automatic zoom completes at once with reward 0 (nothing shown, counter and
    // rig untouched). Fails when Initialize has not been called.
    engine::Task<ZoomResult> StartZooming(engine::Ref<MainCamera> mainCamera, std::shared_ptr<engine::Picture> refSprite);
    // Puts the capture component's transform at the level's target framing at once (no smoothing);
    // does nothing for an automatic zoom.
    void SetRightCameraPositionAndRotation(engine::Ref<Stagecraft::Common::CameraScrenCapture> cameraScrenCapture);
    // MinReward 100, MaxReward 200, not automatic, a target level drawn evenly from the three.
    ZoomData GenerateRandomZoomData();
    // None without a record or for an automatic zoom, otherwise the stage icon.
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    // The handlers of the view's events.
    void OnZoomCanged(bool zoomIn);
    void OnCompleteClicked();

    float ZoomPercentage() const { return _zoomPercentage; }
    const std::optional<ZoomData>& CurrentZoomData() const { return _zoomData; }
    const engine::Ref<ZoomView>& View() const { return _zoomView; }

protected:
    void OnCreate() override;

private:
    // The pose at a share: position lerped, rotation nlerped between points 0 and 2.
    void PoseAt(float percentage, glm::vec3& position, glm::quat& rotation) const;
    const ZoomData& RequireData() const;

    float _zoomPercentage = 0.0f;
    std::optional<ZoomData> _zoomData;
    StageRun<ZoomResult> _run;
};

}  // namespace Corvane::Covertake
