#pragma once
// ReferenceScreenshotService: renders, off-screen, the level's right photo (the reference picture).
// It copies the chosen model and the backdrop onto a render layer of their own, poses and colours
// the copies as the level wants, points its own capture camera at them from the level's framing,
// captures that camera and destroys the copies again. Before the capture camera takes the target
// framing, the zoom stage's framings are fitted to the posed copy (FramingFit.h); the
// picture is the capture's shot region (ShotRegion.h), what the player sees between the bands.
//
// Scene arrangement: the capture camera (with its CameraScrenCapture) sits under this service's
// object, which is inactive except while a capture runs. _layerMask is what the capture camera draws
// and must hold _layerName's layer; every camera that draws to the screen leaves that layer out, so
// the copies never show.
//
// A failure (a missing reference, a layer name that names no layer) fails the operation; the steps
// after it are not carried out.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Picture.h"
#include "game/studio/BG.h"
#include "game/camera/BackgroundService.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/MainCamera.h"
#include "game/camera/ZoomService.h"
#include "game/studio/ShootingModel.h"

namespace Corvane::Covertake {

class PhotographService;

class ReferenceScreenshotService final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<Stagecraft::Common::CameraScrenCapture>, _cameraScreenCapture),
                  (Optional, std::string, _layerName),
                  (Optional, std::uint32_t, _layerMask, 0u))

public:
    engine::Task<std::shared_ptr<engine::Picture>> CaptureScreenShotWithPose(
        engine::Ref<ZoomService> zoomService, engine::Ref<PhotographService> photographService,
        engine::Ref<BackgroundService> backgroundService, engine::Ref<MainCamera> mainCamera,
        engine::Ref<ShootingModel> shootingModel, engine::Ref<BG> bG);

    // Places the capture camera at the rig's pose with the rig camera's settings, one step earlier
    // in drawing order, then at the level's framing, drawing only _layerMask.
    void SetupZoom(engine::Ref<MainCamera> mainCamera, engine::Ref<ZoomService> zoomService);
    // A copy of the model on the reference layer, frozen in the level's right pose.
    engine::Ref<ShootingModel> CreateRightPhotoModel(engine::Ref<PhotographService> photographService,
                                                     engine::Ref<ShootingModel> shootingModel);
    // A copy of the backdrop on the reference layer, with the level's right material (or the
    // backdrop's current one when the background stage is disabled).
    engine::Ref<BG> CreateRightBG(engine::Ref<BackgroundService> backgroundService, engine::Ref<BG> bG);

    // Moves the object and all its descendants to the layer, a parent before its children. None is
    // ignored.
    static void SetLayerRecursively(engine::SceneObject* obj, int newLayer);

    const engine::Ref<Stagecraft::Common::CameraScrenCapture>& CameraScreenCapture() const { return _cameraScreenCapture; }
    const std::string& LayerName() const { return _layerName; }
    std::uint32_t LayerMask() const { return _layerMask; }
};

}  // namespace Corvane::Covertake
