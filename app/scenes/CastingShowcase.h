#pragma once
// "--scene casting": the character selection and photograph stages on a studio set, played by a short
// script of taps. Each round: Next twice (the tutorial's line-up starts with a man, a woman is
// wanted), DONE once a woman is shown, then the shutter once the pose is inside its window; the
// model leaves and the next round begins. The first three rounds are tutorial runs.
//
// The scene keeps its tutorial counters in a store of its own, so showing it never touches the
// player's progress. Each step of a round is logged with its frame number ("casting: ...").
//
// Frames of the first round worth a screenshot (headless, 60 frames a second, any --seed):
//   40   the carousel mid-slide            130  the hint at DONE once a woman is shown
//   338  the posing model with lit markers 352  the shutter's flash rising
//   380  the captured photo as a print

#include <memory>
#include <optional>

#include "app/SceneRegistry.h"
#include "app/game/CastingStages.h"
#include "app/game/GameArt.h"
#include "engine/core/World.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/PointerScript.h"
#include "game/studio/MainCamera.h"

namespace Corvane::Covertake::App {

class CastingDirector;

struct CastingShowcaseScene final : SceneValue {
    CastingShowcaseScene();
    ~CastingShowcaseScene() override;

    engine::World* world = nullptr;  // its driver plays `script`; cleared when the scene ends
    engine::MemoryStore store;
    engine::ScopedCurrentStore scopedStore;
    std::optional<engine::ScopedServicesStore> servicesStore;  // the world's save is this scene's own while it runs
    engine::PointerScript script;
    std::unique_ptr<GameArt> art;
    CastingStages stages;
    engine::Ref<MainCamera> rig;
    engine::Ref<CastingDirector> director;
};

// Builds the scene into the context's world (the registered builder of "casting").
std::unique_ptr<CastingShowcaseScene> BuildCastingShowcase(SceneContext& context);

}  // namespace Corvane::Covertake::App
