#pragma once
// The finishing showcase ("--scene finishing"): the retouch and magazine text stages on a capture of
// the studio set, played by a short pointer script. The retouch stage asks for the Sepia look; the
// script taps a wrong preview, then the right one, then DONE; the text stage gets the retouched photo,
// the script drags a title and three cover lines onto it and taps NEXT; then a disabled text stage
// makes the automatic cover. Both finished covers are put side by side into two placeholders the way
// the boss ending takes them (re-parented keeping local values, scaled to fit).
//
// Frames (60 Hz fixed step, every phase also writes a log line with its frame):
//   ~75   the previews row, the TARGET card and the tutorial hand on the right preview
//   ~150  the right look chosen, the hand on DONE
//   ~215  a title being dragged onto the cover
//   ~345  the finished cover with the hand on NEXT
//   ~420  the two finished covers (laid out by the player, automatic) in their placeholders

#include <memory>
#include <optional>

#include "app/SceneRegistry.h"
#include "app/game/FinishingStages.h"
#include "app/game/GameArt.h"
#include "app/scenes/BenchSet.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/PointerScript.h"

namespace Corvane::Covertake::App {

struct FinishingShowcaseScene final : SceneValue {
    FinishingShowcaseScene() : scopedStore(store) {}
    engine::MemoryStore store;  // a fresh tutorial counter on every run
    engine::ScopedCurrentStore scopedStore;
    std::optional<engine::ScopedServicesStore> servicesStore;  // the world's save is this scene's own while it runs
    std::unique_ptr<GameArt> art;
    BenchSet::Handles set;
    FinishingStages stages;
    engine::PointerScript pointer;
    engine::Ref<engine::RectTransform> enabledPlaceholder;
    engine::Ref<engine::RectTransform> automaticPlaceholder;
};

std::unique_ptr<FinishingShowcaseScene> BuildFinishingShowcase(SceneContext& context);

}  // namespace Corvane::Covertake::App
