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
    // The rig glides from its rest to the framing of the current share, fitted to this level's pose,
    // so what the player sees at the start is what completing at once would shoot.
    glm::vec3 position;
    glm::quat rotation;
    PoseAt(_zoomPercentage, position, rotation);
    _zoomCamera->SmoothDamp()->TargetPosition(position);
    _zoomCamera->SmoothDamp()->TargetRotation(rotation);
    _zoomView->SetupReference(std::move(refSprite));
    engine::Completion<ZoomResult> completion = _run.Begin();
    if (tutorial == TutorialState::InProgress) {
        if (ZoomData::PercentageToZoomLevel(_zoomPercentage) == zoomData.TargetZoomLevel()) {
            // Already framed as asked: the hint goes straight to the complete button.
            _zoomView->SetTutorialState(TutorialState::Done);
        } else {
            // The hand goes to the control that reaches the target from the current share.
            _zoomView->PointTutorialAt(ZoomData::ZoomLevelToPercentage(zoomData.TargetZoomLevel()) > _zoomPercentage);
            _zoomView->SetTutorialState(TutorialState::InProgress);
        }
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
    const bool upper = percentage > 0.5f;
    const engine::Transform& from = *_zoomPoints[upper ? 1 : 0];
    const engine::Transform& to = *_zoomPoints[upper ? 2 : 1];
    const float t = upper ? (percentage - 0.5f) * 2.0f : percentage * 2.0f;
    position = engine::Lerp(from.Position(), to.Position(), t);
    rotation = engine::Lerp(from.Rotation(), to.Rotation(), t);
}

void ZoomService::FitFramings(const engine::AnimationController& animator, const ShotLens& lens) {
    if (_zoomPoints.size() < 3) {
        throw std::out_of_range("ZoomService on \"" + GetSceneObject()->Path() + "\": _zoomPoints has " +
                                std::to_string(_zoomPoints.size()) + " elements, needs 3");
    }
    for (const ZoomData::ZoomLevel level : {ZoomData::ZoomLevel::FullHeight, ZoomData::ZoomLevel::Waist, ZoomData::ZoomLevel::Head}) {
        engine::Transform& point = *_zoomPoints[static_cast<int>(level)];
        const std::vector<glm::vec3> points = FramedPoints(animator, level);
        if (points.empty()) continue;
        point.Position(FitFraming(points, point.Rotation(), lens, FramingFill(level)).position);
    }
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
