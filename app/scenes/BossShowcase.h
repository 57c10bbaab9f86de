#pragma once
// "--scene boss-screens": the boss briefing and, two seconds later, the boss verdict with a stand-in
// photo and cover, waiting for take. The reaction follows the share given to the scene value (0.9 by
// default: delighted). The scene keeps its money in a store of its own, never in the save.

#include <memory>
#include <optional>

#include "app/SceneRegistry.h"
#include "app/game/BossScreens.h"
#include "app/game/GameArt.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/PersistentStore.h"
#include "game/records/PlayerData.h"

namespace Corvane::Covertake::App {

struct BossShowcaseScene final : SceneValue {
    BossShowcaseScene() : scopedStore(store) {}
    engine::MemoryStore store;
    engine::ScopedCurrentStore scopedStore;
    std::optional<engine::ScopedServicesStore> servicesStore;  // the world's save is this scene's own while it runs
    std::unique_ptr<GameArt> art;
    std::unique_ptr<PlayerData> playerData;
    BossScreens screens;
};

std::unique_ptr<BossShowcaseScene> BuildBossShowcase(SceneContext& context, float percentage = 0.9f);

}  // namespace Corvane::Covertake::App
