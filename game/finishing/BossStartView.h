#pragma once
// The boss's briefing panel: the level number, the player's money and one stage icon for each stage
// the level plays. The view owns the icons it makes and destroys them at its next Initalize.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElement.h"

namespace Corvane::Covertake {

class BossStartView final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<StageElement>, _stageElementPrefab),  // an object template
                  (Required, engine::Ref<engine::Transform>, _contentTransform),
                  (Required, engine::Ref<engine::Label>, _playerMoney),
                  (Required, engine::Ref<engine::Label>, _playerLevel),
                  (Optional, engine::Ref<engine::Label>, _levelName),  // the shoot's name, when the screen has it
                  (Internal, std::vector<engine::Ref<StageElement>>, _stages))

public:
    // Clears the icons; shows the money ("{0}"), "LEVEL {levelIndex + 1}" and the level's name (a
    // level made up on the spot has none: "A surprise shoot"); clones one icon under the content
    // transform for each service with a stage icon, in list order.
    void Initalize(std::span<const engine::Ref<ServiceBase>> services, int playerMoney, int levelIndex,
                   std::string_view levelName = {});
    // Destroys every icon made by Initalize.
    void ClearAll();

    const std::vector<engine::Ref<StageElement>>& Stages() const { return _stages; }

protected:
    void OnCreate() override { _stages.clear(); }
};

}  // namespace Corvane::Covertake
