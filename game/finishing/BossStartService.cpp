#include "game/finishing/BossStartService.h"

#include "engine/core/SceneObject.h"

namespace Corvane::Covertake {

engine::Task<void> BossStartService::StartShowing(std::vector<engine::Ref<ServiceBase>> serviceBases, int playerMoney,
                                                   int levelIndex) {
    GetSceneObject()->SetActive(true);
    _bossStartView->Initalize(serviceBases, playerMoney, levelIndex);
    co_await StartRoutine(WaitForClick());
    GetSceneObject()->SetActive(false);
}

void BossStartService::OnCreate() {
    _tapAnywhere->PointerClick.Add([this](const engine::PointerEventData&) { _clicked = true; });
}

engine::Routine BossStartService::WaitForClick() {
    _clicked = false;
    while (!_clicked) co_yield nullptr;
}

}  // namespace Corvane::Covertake
