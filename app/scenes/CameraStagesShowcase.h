#pragma once
// "--scene camera-stages": the zoom and background stages on the studio set with a mannequin, played
// by a short script through the real controls (scripted pointer input), over and over.
//
// One round: the reference shot of the round's right photo (shown large for a moment), the zoom stage
// with its tutorial (hold zoom in until the framing matches, then DONE), the background stage with
// its tutorial (a wrong colour first, a swipe to the right one, then DONE), and a reset of the set.
// The showcase keeps its tutorial counters in a store of its own, so it never touches the player's.
//
// At 60 Hz (headless), round one: the reference picture fills the screen from frame 12 to 50; the
// zoom screen is up from frame 52 (without its tutorial), the rig glides to the waist framing from
// frame 75 to about 140 (mid-glide at 95); the background screen is up from frame 178, Mint is
// selected with the tutorial hand on Sky from frame 220 to 280, a swipe picks Sky at about frame 295
// and the hand moves to DONE. Round one ends at about frame 350; a round lasts about 390 frames.

#include <memory>
#include <optional>

#include "app/SceneRegistry.h"
#include "app/game/CameraStages.h"
#include "app/game/GameArt.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/PointerScript.h"
#include "engine/ui/Image.h"
#include "game/casting/CastingContent.h"
#include "game/casting/PhotographService.h"

namespace Corvane::Covertake::App {

// Plays the rounds. The pointer script is the scene's: the world's driver plays it every frame.
class CameraStagesDirector final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<ZoomService>, _zoom),
                  (Required, engine::Ref<BackgroundService>, _background),
                  (Required, engine::Ref<ReferenceScreenshotService>, _referenceShot),
                  (Required, engine::Ref<PhotographService>, _photograph),
                  (Required, engine::Ref<MainCamera>, _rig),
                  (Required, engine::Ref<ShootingModel>, _model),
                  (Required, engine::Ref<BG>, _backdrop),
                  (Required, engine::Ref<engine::SceneObject>, _preview),
                  (Required, engine::Ref<engine::Image>, _previewImage))

public:
    void Play(engine::PointerScript* script, const BackdropPalette* palette, const CastingContent* casting) {
        _script = script;
        _palette = palette;
        _casting = casting;
    }
    int Rounds() const { return _rounds; }

protected:
    void OnStart() override;

private:
    engine::Task<void> Rounds(int first);
    engine::Task<void> Frames(int count);

    engine::PointerScript* _script = nullptr;
    const BackdropPalette* _palette = nullptr;
    const CastingContent* _casting = nullptr;
    int _rounds = 0;
};

struct CameraStagesScene final : SceneValue {
    ~CameraStagesScene() override;
    engine::MemoryStore store;
    std::unique_ptr<engine::ScopedCurrentStore> scopedStore;
    std::optional<engine::ScopedServicesStore> servicesStore;  // the world's save is this scene's own while it runs
    engine::PointerScript script;
    std::unique_ptr<GameArt> art;
    std::unique_ptr<CastingContent> casting;
    CameraStages stages;
    engine::Ref<MainCamera> rig;
    engine::Ref<ShootingModel> model;
    engine::Ref<CameraStagesDirector> director;
    engine::World* world = nullptr;
};

std::unique_ptr<CameraStagesScene> BuildCameraStagesShowcase(SceneContext& context);

}  // namespace Corvane::Covertake::App
