#include "game/camera/ReferenceScreenshotService.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/casting/PhotographService.h"
#include "game/studio/FramingFit.h"
#include "game/studio/ShotRegion.h"

namespace Corvane::Covertake {

engine::Task<std::shared_ptr<engine::Picture>> ReferenceScreenshotService::CaptureScreenShotWithPose(
    engine::Ref<ZoomService> zoomService, engine::Ref<PhotographService> photographService,
    engine::Ref<BackgroundService> backgroundService, engine::Ref<MainCamera> mainCamera,
    engine::Ref<ShootingModel> shootingModel, engine::Ref<BG> bG) {
    GetSceneObject()->SetActive(true);
    engine::Ref<ShootingModel> modelCopy = CreateRightPhotoModel(photographService, shootingModel);
    // The copy takes its pose at once, so the zoom framings are fitted to where the pose
    // puts the body before the capture camera takes the target framing.
    modelCopy->Animator()->Evaluate(0.0f);
    zoomService->FitFramings(*modelCopy->Animator(), ShotLensFor(mainCamera->Camera()->FieldOfView(), engine::Screen::Width(),
                                                                  engine::Screen::Height()));
    SetupZoom(mainCamera, zoomService);
    engine::Ref<BG> backdropCopy = CreateRightBG(backgroundService, bG);

    engine::Ref<Stagecraft::Common::CameraScrenCapture> capture = _cameraScreenCapture;
    std::shared_ptr<engine::Texture2D> texture = co_await capture->CaptureTextureAsyncV1();

    engine::Destroy(modelCopy->GetSceneObject());
    engine::Destroy(backdropCopy->GetSceneObject());
    GetSceneObject()->SetActive(false);
    co_return ShotPicture(std::move(texture));
}

void ReferenceScreenshotService::SetupZoom(engine::Ref<MainCamera> mainCamera, engine::Ref<ZoomService> zoomService) {
    engine::Transform& captureTransform = _cameraScreenCapture->GetTransform();
    const engine::Transform& rigTransform = mainCamera->GetTransform();
    captureTransform.Position(rigTransform.Position());
    captureTransform.Rotation(rigTransform.Rotation());

    engine::Camera& camera = *engine::Ref<engine::Camera>(_cameraScreenCapture->Camera());
    camera.CopyFrom(*mainCamera->Camera());
    camera.Depth(camera.Depth() - 1.0f);
    zoomService->SetRightCameraPositionAndRotation(_cameraScreenCapture);
    camera.CullingMask(_layerMask);
}

engine::Ref<ShootingModel> ReferenceScreenshotService::CreateRightPhotoModel(engine::Ref<PhotographService> photographService,
                                                                             engine::Ref<ShootingModel> shootingModel) {
    // At the root, keeping the model's world pose.
    ShootingModel* copy = engine::Instantiate(*shootingModel);
    SetLayerRecursively(copy->GetSceneObject(), engine::Layers::RequireLayer(_layerName));
    photographService->SetupRightShootingModel(copy);
    return copy;
}

engine::Ref<BG> ReferenceScreenshotService::CreateRightBG(engine::Ref<BackgroundService> backgroundService, engine::Ref<BG> bG) {
    BG* copy = engine::Instantiate(*bG);
    SetLayerRecursively(copy->GetSceneObject(), engine::Layers::RequireLayer(_layerName));
    backgroundService->SetupRightBG(copy);
    return copy;
}

void ReferenceScreenshotService::SetLayerRecursively(engine::SceneObject* obj, int newLayer) {
    if (!obj) return;
    obj->Layer(newLayer);
    for (engine::Transform* child : obj->GetTransform().Children()) {
        if (child) SetLayerRecursively(child->GetSceneObject(), newLayer);
    }
}

}  // namespace Corvane::Covertake
