#pragma once
// ZoomService: the zoom stage. The player holds the zoom controls to move the rig from the
// full-height framing (share 0, _zoomPoints[0]) through the waist framing (share 0.5, _zoomPoints[1])
// to the head close-up (share 1, _zoomPoints[2]); Complete pays MaxReward when the share's zoom
// level is the level's target, MinReward otherwise.
// It also puts the reference shot's camera at the target framing and makes random zoom records.
//
// The share moves by one per second of frame time while a control is held and is clamped to
// [0, 1]. When the stage starts the rig glides from its rest to the framing of the current share;
// then only zoom input moves it (it glides through its smoothing). Tutorial: the first three stages that are not automatic show hints; the moment the
// share reaches the target level the hints turn Done (zoom locked, complete free). A stage whose
// share already is at the target starts Done, so the hint points at the complete button instead of
// asking for a zoom that changes nothing.
//
// FitFramings moves the three points to the framings fitted to the posed model (FramingFit.h) before
// the reference shot, so each framing shows its body part wherever the level's pose puts it. The
// rig's rest (the authored full-height framing, a wider shot that holds every pose) is where levels
// without a zoom stage shoot from.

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
#include "game/studio/FramingFit.h"
#include "game/records/ServiceBase.h"
#include "game/records/ZoomData.h"
#include "game/records/ZoomResult.h"

namespace Corvane::Covertake {

class ZoomService final : public ServiceBase {
    using Points = std::vector<engine::Ref<engine::Transform>>;
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Required, engine::Ref<ZoomView>, _zoomView),
                            (Required, Points, _zoomPoints),  // at least three: full height, waist, head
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
    // Moves the three points to the framings of the part each frames on the skeleton that `animator`
    // drives, as it stands now, for a camera of that lens; each keeps its rotation.
    void FitFramings(const engine::AnimationController& animator, const ShotLens& lens);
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
    // The pose at a share: position lerped, rotation nlerped between points 0 and 1 for shares up
    // to 0.5 and between points 1 and 2 above.
    void PoseAt(float percentage, glm::vec3& position, glm::quat& rotation) const;
    const ZoomData& RequireData() const;

    float _zoomPercentage = 0.0f;
    std::optional<ZoomData> _zoomData;
    StageRun<ZoomResult> _run;
};

}  // namespace Corvane::Covertake
