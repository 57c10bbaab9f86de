#include "game/finishing/BossStartView.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Corvane::Covertake {

void BossStartView::Initalize(std::span<const engine::Ref<ServiceBase>> services, int playerMoney, int levelIndex,
                              std::string_view levelName) {
    ClearAll();
    if (_levelName) _levelName->Text(levelName.empty() ? std::string("A surprise shoot") : std::string(levelName));
    _playerMoney->Text(fmt::format("{0}", playerMoney));
    // Written as a 64-bit sum so that the largest stored index still reads as a number.
    _playerLevel->Text(fmt::format("LEVEL {0}", static_cast<long long>(levelIndex) + 1));
    for (const engine::Ref<ServiceBase>& service : services) {
        std::shared_ptr<engine::Picture> icon = service->StandartIcon();
        if (!icon) continue;
        StageElement* element = engine::Instantiate(*_stageElementPrefab, &*_contentTransform);
        element->Initalize(std::move(icon));
        _stages.emplace_back(element);
    }
}

void BossStartView::ClearAll() {
    for (const engine::Ref<StageElement>& element : _stages) {
        if (element) engine::Destroy(element->GetSceneObject());
    }
    _stages.clear();
}

}  // namespace Corvane::Covertake
