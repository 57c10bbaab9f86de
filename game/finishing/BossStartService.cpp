#include "game/finishing/BossStartService.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"

namespace Corvane::Covertake {

engine::Task<void> BossStartService::StartShowing(std::vector<engine::Ref<ServiceBase>> serviceBases, int playerMoney,
                                                   int levelIndex, std::string levelName) {
    GetSceneObject()->SetActive(true);
    _bossStartView->Initalize(serviceBases, playerMoney, levelIndex, levelName);
    co_await StartRoutine(WaitForClick());
    GetSceneObject()->SetActive(false);
}

engine::Routine BossStartService::WaitForClick() {
    while (!engine::Input::GetMouseButtonDown(0)) co_yield nullptr;
    while (!engine::Input::GetMouseButtonUp(0)) co_yield nullptr;
}

}  // namespace Corvane::Covertake
