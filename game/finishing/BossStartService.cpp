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

bool BossStartService::PressStaysOnBriefing(glm::vec2 point) const {
    for (const engine::Ref<engine::RectTransform>& rect : _notStarting) {
        if (rect && rect->GetSceneObject()->ActiveInHierarchy() && rect->ContainsScreenPoint(point)) return true;
    }
    return false;
}

engine::Routine BossStartService::WaitForClick() {
    for (;;) {
        while (!engine::Input::GetMouseButtonDown(0)) co_yield nullptr;
        if (!PressStaysOnBriefing(engine::Input::MousePosition())) break;
        co_yield nullptr;
    }
    while (!engine::Input::GetMouseButtonUp(0)) co_yield nullptr;
}

}  // namespace Corvane::Covertake
