#include "game/finishing/BossEndService.h"

#include <stdexcept>

#include "engine/async/Awaiters.h"
#include "engine/core/Scene.h"
#include "engine/ui/Mask.h"
#include "game/flow/SaturatingSum.h"

namespace Corvane::Covertake {

engine::Task<void> BossEndService::ShowEnding(engine::Ref<engine::SceneObject> magazine,
                                              std::shared_ptr<engine::Picture> photoSprite, int reward, float percentage,
                                              engine::Ref<PlayerData> playerData) {
    _bossEndView->GetSceneObject()->SetActive(false);
    GetSceneObject()->SetActive(true);
    SetupBoss(percentage);

    _photoImage->Picture(std::move(photoSprite));
    _photoImage->PreserveAspect(true);
    _photoRoot->GetSceneObject()->SetActive(true);
    co_await engine::Seconds(0.4f);

    magazine->GetTransform().SetParent(&*_magazinePlaceholder, engine::Transform::Keep::LocalPose);
    if (!magazine->GetComponent<engine::Mask>()) magazine->AddComponent<engine::Mask>();
    _magazineRoot->GetSceneObject()->SetActive(true);
    co_await engine::Seconds(1.2f);

    _bossEndView->GetSceneObject()->SetActive(true);
    _bossEndView->Initialize(reward, playerData->Money());
    _moneyBag->SetActive(true);
    playerData->Money(SaturatingAdd(playerData->Money(), reward));

    co_await _bossEndView->WaitForClick();
    co_await engine::Seconds(2.0f);

    engine::Destroy(&*magazine);
    _bossEndView->GetSceneObject()->SetActive(false);
    _photoRoot->GetSceneObject()->SetActive(false);
    _magazineRoot->GetSceneObject()->SetActive(false);
    _moneyBag->SetActive(false);
    GetSceneObject()->SetActive(false);
}

void BossEndService::SetupBoss(float percentage) {
    if (_boses.size() < 3) {
        throw std::out_of_range(Describe() + ": _boses holds " + std::to_string(_boses.size()) +
                                " reactions, three are needed");
    }
    for (const auto& boss : _boses) boss->SetActive(false);
    if (percentage > 0.72f) {
        _boses[2]->SetActive(true);
    } else if (percentage > 0.34f) {
        _boses[1]->SetActive(true);
    } else {
        _boses[0]->SetActive(true);
    }
}

}  // namespace Corvane::Covertake
