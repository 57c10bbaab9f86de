#include "game/camera/ZoomService.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"

namespace Corvane::Covertake {

void ZoomService::OnCreate() {
    _zoomView->CompleteClicked.Add([this] { OnCompleteClicked(); });
    _zoomView->ZoomChanged.Add([this](bool zoomIn) { OnZoomCanged(zoomIn); });
}

void ZoomService::Initialize(ZoomData zoomData) {
    _zoomData = zoomData;
    _zoomPercentage = 0.0f;
}

const ZoomData& ZoomService::RequireData() const {
    if (!_zoomData) {
        throw std::logic_error("ZoomService on \"" + GetSceneObject()->Path() + "\": no zoom record (Initialize was not called)");
    }
    return *_zoomData;
}

engine::Task<ZoomResult> ZoomService::StartZooming(engine::Ref<MainCamera> mainCamera, std::shared_ptr<engine::Picture> refSprite) {
    const ZoomData& zoomData = RequireData();
    _zoomCamera = mainCamera;
    if (zoomData.IsAuto()) co_return ZoomResult(0);

    const TutorialState tutorial = CountPlayAndDecideTutorial();
    GetSceneObject()->SetActive(true);
    _zoomView->SetupReference(std::move(refSprite));
    engine::Completion<ZoomResult> completion = _run.Begin();
    if (tutorial == TutorialState::InProgress) {
        // The hand goes to the control that reaches the target from the rest framing (share 0).
        _zoomView->PointTutorialAt(zoomData.TargetZoomLevel() != ZoomData::ZoomLevel::FullHeight);
        _zoomView->SetTutorialState(TutorialState::InProgress);
    } else {
        _zoomView->SetTutorialState(TutorialState::Disabled);
    }
    co_return co_await completion;
}

void ZoomService::PoseAt(float percentage, glm::vec3& position, glm::quat& rotation) const {
    if (_zoomPoints.size() < 3) {
        throw std::out_of_range("ZoomService on \"" + GetSceneObject()->Path() + "\": _zoomPoints has " +
                                std::to_string(_zoomPoints.size()) + " elements, needs 3");
    }
    const engine::Transform& from = *_zoomPoints[0];
    const engine::Transform& to = *_zoomPoints[2];
    position = engine::Lerp(from.Position(), to.Position(), percentage);
    rotation = engine::Lerp(from.Rotation(), to.Rotation(), percentage);
}

void ZoomService::OnZoomCanged(bool zoomIn) {
    const ZoomData& zoomData = RequireData();
    _zoomPercentage = std::clamp(_zoomPercentage + (zoomIn ? 1.0f : -1.0f) * engine::Time::DeltaTime(), 0.0f, 1.0f);
    glm::vec3 position;
    glm::quat rotation;
    PoseAt(_zoomPercentage, position, rotation);
    engine::Ref<MainCamera> rig = _zoomCamera;
    rig->SmoothDamp()->TargetPosition(position);
    rig->SmoothDamp()->TargetRotation(rotation);

    if (!_isNeedShowTutorial()) return;
    if (ZoomData::PercentageToZoomLevel(_zoomPercentage) == zoomData.TargetZoomLevel()) {
        _zoomView->SetTutorialState(TutorialState::Done);
    }
}

void ZoomService::OnCompleteClicked() {
    const ZoomData& zoomData = RequireData();
    GetSceneObject()->SetActive(false);
    const bool right = ZoomData::PercentageToZoomLevel(_zoomPercentage) == zoomData.TargetZoomLevel();
    const int reward = right ? zoomData.MaxReward() : zoomData.MinReward();
    _run.Finish(ZoomResult(reward));
}

void ZoomService::SetRightCameraPositionAndRotation(engine::Ref<Stagecraft::Common::CameraScrenCapture> cameraScrenCapture) {
    const ZoomData& zoomData = RequireData();
    if (zoomData.IsAuto()) return;
    glm::vec3 position;
    glm::quat rotation;
    PoseAt(ZoomData::ZoomLevelToPercentage(zoomData.TargetZoomLevel()), position, rotation);
    engine::Transform& transform = cameraScrenCapture->GetTransform();
    transform.Position(position);
    transform.Rotation(rotation);
}

ZoomData ZoomService::GenerateRandomZoomData() {
    return ZoomData(200, 100, false, static_cast<ZoomData::ZoomLevel>(engine::Random::Range(0, 3)));
}

std::shared_ptr<engine::Picture> ZoomService::StandartIcon() const {
    if (!_zoomData || _zoomData->IsAuto()) return nullptr;
    return _standartIcon;
}

}  // namespace Corvane::Covertake
