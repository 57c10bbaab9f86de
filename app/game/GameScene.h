#pragma once
// The game scene, the default scene of the app ("game"): the level loop with its six stages, the
// boss screens, the camera rig, the studio set, the progress bar, the random level generator and the
// SDK start-up glue, all in one scene. Editor-set references are assigned here, once; the build ends
// with the unset-reference check.
//
// Layout: the overlay canvas scales the 1080x1920 reference to fit the window; every screen lives in
// a portrait column 1080 units across and as tall as the screen, centred, so a landscape window keeps
// the bands centred and the 3D set fills the window around them.

#include <memory>

#include "app/SceneRegistry.h"
#include "app/game/BossScreens.h"
#include "app/game/CameraStages.h"
#include "app/game/CastingStages.h"
#include "app/game/FinishingStages.h"
#include "app/game/GameArt.h"
#include "app/game/PauseOverlay.h"
#include "app/game/GalleryScreen.h"
#include "engine/platform/PersistentStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/studio/MainCamera.h"
#include "game/flow/GameService.h"
#include "game/flow/LevelsContent.h"
#include "game/hud/MainView.h"
#include "game/records/PlayerData.h"
#include "game/flow/RandomLevelDataGenerator.h"
#include "game/gallery/CoverArchive.h"
#include "game/gallery/CoverKeeper.h"

namespace Corvane::Covertake::App {

struct GameScene final : SceneValue {
    std::unique_ptr<GameArt> art;
    std::unique_ptr<PlayerData> playerData;
    engine::PersistentStore* save = nullptr;  // the world's store: the settings the window changes go here
    LevelsContent levels;

    CameraStages camera;
    CastingStages casting;
    FinishingStages finishing;
    BossScreens boss;

    engine::Ref<GameService> game;
    engine::Ref<RandomLevelDataGenerator> generator;
    engine::Ref<MainCamera> rig;
    engine::Ref<engine::Camera> hackCamera;  // draws the rig's view while the rig renders off-screen
    engine::Ref<MainView> mainView;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> column;  // the portrait column the screens live in

    // The covers folder (null with --no-covers or without a data folder) and its keeper.
    std::shared_ptr<CoverArchive> covers;
    engine::Ref<CoverKeeper> coverKeeper;
    GalleryScreen gallery;  // opened from the briefing
    std::unique_ptr<PauseOverlay> pause;

    bool UsesEscape() const override { return true; }
    void FocusLost() override;
    void FullscreenSwitched(bool on) override;
    Requests TakeRequests() override;
    ~GameScene() override;
};

// Builds the scene into the context's world. Throws engine::ContentError naming file and entry for
// bad content, and MissingReference naming object and field for a reference left unset.
std::unique_ptr<GameScene> BuildGameScene(SceneContext& context);

}  // namespace Corvane::Covertake::App
