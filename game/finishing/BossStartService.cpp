#include "game/finishing/BossStartService.h"

#include "engine/core/SceneObject.h"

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

void BossStartService::OnCreate() {
    _tapAnywhere->PointerClick.Add([this](const engine::PointerEventData& event) {
        if (!PressStaysOnBriefing(event.pressPosition)) _clicked = true;
    });
}

engine::Routine BossStartService::WaitForClick() {
    _clicked = false;
    while (!_clicked) co_yield nullptr;
}

}  // namespace Corvane::Covertake
