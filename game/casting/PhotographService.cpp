#include "game/casting/PhotographService.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "game/studio/ShotRegion.h"
#include "engine/async/Awaiters.h"
#include "engine/audio/Audio.h"
#include "game/art/Sounds.h"
#include "game/support/PointerInput.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/render/Picture.h"

namespace Corvane::Covertake {

void PhotographService::Initialize(PhotographLevelData photographLevelData) {
    _photographLevelData = std::move(photographLevelData);
}

std::shared_ptr<engine::Picture> PhotographService::StandartIcon() const {
    return _photographLevelData.AnimationData() ? _standartIcon : nullptr;
}

engine::Task<PhotographResult> PhotographService::StartPhotohraph(engine::Ref<MainCamera> mainCamera,
                                                                  engine::Ref<ShootingModel> shootingModel,
                                                                  std::shared_ptr<engine::Picture> referenceSprite) {
    const engine::Ref<AnimationData> pose = _photographLevelData.AnimationData();
    if (!pose) {
        shootingModel->StopAnimation();
        co_return PhotographResult(0);
    }
    // A press that went down in this frame began before the stage did (it is the click that finished
    // the previous stage, handled inline): it must not also be the shutter.
    const bool pressedBeforeStart = PointerInput::PressBeganThisFrame();

    const bool tutorial = CountPlayAndDecideTutorial() == TutorialState::InProgress;
    GetSceneObject()->SetActive(true);
    _photograpgView->SetReference(std::move(referenceSprite));
    for (const engine::Ref<engine::SceneObject>& marker : _photograpgView->DoneTutorials()) marker->SetActive(false);
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> markers;
    if (tutorial) markers = _photograpgView->DoneTutorials();

    if (pressedBeforeStart) co_await engine::NextFrame();
    const engine::RoutineRef posing =
        shootingModel->StartRoutine(shootingModel->PlayAnimations(pose, _possibleAnimationsData, markers, kSpeedCoef));
    const engine::EventHandle shutter = _photograpgView->ShutterPressed.Add([shootingModel] {
        if (shootingModel) shootingModel->Tap();
    });
    const std::optional<bool> isSucces = co_await posing;
    _photograpgView->ShutterPressed.Remove(shutter);
    shootingModel->StopAnimation();
    engine::PlaySound(Sounds::kShutter);

    engine::Task<std::shared_ptr<engine::Texture2D>> capture = mainCamera->CameraScrenCapture()->CaptureTextureAsyncV1();
    const std::shared_ptr<engine::Texture2D> texture = co_await capture;
    const std::shared_ptr<engine::Picture> photo = ShotPicture(texture);
    const engine::RoutineRef flash = _photograpgView->StartRoutine(_photograpgView->Flash(photo));
    co_await flash;
    co_await engine::Seconds(kHoldAfterPhoto);
    GetSceneObject()->SetActive(false);
    co_return PhotographResult(isSucces.value_or(false) ? _photographLevelData.MaxReward()
                                                        : _photographLevelData.MinReward());
}

void PhotographService::SetupRightShootingModel(engine::Ref<ShootingModel> shootingModel) {
    if (const engine::Ref<AnimationData> pose = _photographLevelData.AnimationData()) {
        if (pose->Diapasones().empty()) {
            throw std::out_of_range("PhotographService.SetupRightShootingModel: pose \"" + pose->TransitionTriggerName() +
                                    "\" has no window to freeze the model in");
        }
        const float c = pose->Diapasones().front().CenterValue();
        shootingModel->SetAnimationNormalizeTime(pose->TransitionTriggerName(), c / 100.0f);
    }
    shootingModel->StopAnimation();
}

PhotographLevelData PhotographService::GenerateRandomPhotographData() {
    const int count = static_cast<int>(_possibleAnimationsData.size());
    const int index = engine::Random::Range(0, count);
    if (index < 0 || index >= count) {
        throw std::out_of_range("PhotographService.GenerateRandomPhotographData: index " + std::to_string(index) +
                                " is outside " + std::to_string(count) + " poses");
    }
    return PhotographLevelData(200, 100, _possibleAnimationsData[index]);
}

}  // namespace Corvane::Covertake
