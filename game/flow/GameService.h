#pragma once
// GameService: the one component that runs the game. Before its first frame it starts the endless
// level loop: pick the level (authored, or random past the authored ones), hand every stage service
// its record, show the boss introduction, await the six stages and the two captures in their fixed
// order while keeping the progress bar up to date, judge the level, show the boss ending and advance
// the stored level index.
//
// Contents: the editor-set fields; level choice and service set-up; the verdict (a pure function, so
// its rules can be checked on their own); what the loop is doing now, for tests and the autoplay bot.
//
// Failures are not caught: a failure in any stage ends the loop, is logged as the failure of an
// operation nobody awaits, and no further level starts (a headless run then exits non-zero).

#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/studio/BG.h"
#include "game/camera/BackgroundService.h"
#include "game/studio/MainCamera.h"
#include "game/camera/ReferenceScreenshotService.h"
#include "game/camera/ZoomService.h"
#include "game/casting/CharacterSelectionService.h"
#include "game/casting/PhotographService.h"
#include "game/finishing/BossEndService.h"
#include "game/finishing/BossStartService.h"
#include "game/finishing/RetouchService.h"
#include "game/finishing/TextService.h"
#include "game/records/BackgroundResult.h"
#include "game/records/CharacterSelectionResult.h"
#include "game/records/LevelData.h"
#include "game/hud/MainView.h"
#include "game/records/PhotographResult.h"
#include "game/records/PlayerData.h"
#include "game/flow/RandomLevelDataGenerator.h"
#include "game/records/RetouchResult.h"
#include "game/records/TextResult.h"
#include "game/records/ZoomResult.h"
#include "game/gallery/CoverKeeper.h"

namespace Corvane::Covertake {

// What the loop is doing now, in play order.
enum class GamePhase {
    NotStarted,
    Introduction,
    CharacterSelection,
    ReferenceShot,
    Zoom,
    Photograph,
    PhotoCapture,
    Background,
    Retouch,
    Text,
    Ending,
    Stopped,  // a failure ended the loop
};
std::string_view GamePhaseName(GamePhase phase);

// The rewards of one level's six stages, in play order.
struct StageRewards {
    int characterSelection = 0;
    int zoom = 0;
    int photograph = 0;
    int background = 0;
    int retouch = 0;
    int text = 0;
};

// The judgement of one level.
struct LevelVerdict {
    std::vector<std::pair<engine::Ref<ServiceBase>, bool>> stages;  // six pairs, text always right
    int rightStages = 0;     // true pairs, minus one when the text stage was left out
    float percentage = 0.0f; // rightStages / StagesCount (0 for a level that plays no stage)
    int totalReward = 0;     // the six rewards, summed without overflow
};

class GameService final : public engine::Component {
    using LevelList = std::vector<engine::Ref<LevelData>>;
    ENGINE_FIELDS((Required, engine::Ref<RandomLevelDataGenerator>, _randomLevelDataGenerator),
                  (Required, engine::Ref<PlayerData>, _playerData),
                  (Required, engine::Ref<MainCamera>, _camera),
                  (Required, LevelList, _levelDatas),
                  (Required, engine::Ref<MainView>, _mainView),
                  (Required, engine::Ref<BG>, _background),
                  (Required, engine::Ref<BossStartService>, _bossStartService),
                  (Required, engine::Ref<CharacterSelectionService>, _characterSelectionService),
                  (Required, engine::Ref<ReferenceScreenshotService>, _referenceScreenshotService),
                  (Required, engine::Ref<ZoomService>, _zoomService),
                  (Required, engine::Ref<BackgroundService>, _backgroundService),
                  (Required, engine::Ref<PhotographService>, _photographService),
                  (Required, engine::Ref<RetouchService>, _retouchService),
                  (Required, engine::Ref<TextService>, _textService),
                  (Required, engine::Ref<BossEndService>, _bossEndService),
                  (Optional, engine::Ref<CoverKeeper>, _coverKeeper))  // keeps each finished cover

public:
    // The level to play now: the authored level at the stored index while that index is below the
    // number of authored levels minus one (the last authored entry is never played), otherwise a new
    // random level. Logs "PlayerDataIndex {0} ."; a negative stored index is read as 0 (logged).
    LevelData _currentLevelData();

    // Hands each stage service its record, sets up the progress bar and returns the stage list in
    // play order: character selection, zoom, photograph, background, retouch, text.
    std::vector<engine::Ref<ServiceBase>> InitiazlieServices(const LevelData& currentLevelData);

    // The verdict of a level from its records and the six rewards. `stages` are the six services in
    // play order.
    static LevelVerdict Judge(const LevelData& level, const StageRewards& rewards,
                              const std::vector<engine::Ref<ServiceBase>>& stages);

    // What the covers folder keeps of the level just judged: its number and name, the verdict, and the
    // look and backdrop the player put on the cover (`cover` is the retouch stage's picture).
    CoverRecord CoverRecordOf(const LevelData& level, const LevelVerdict& verdict,
                              const std::shared_ptr<engine::Picture>& cover) const;

    // ---- What the loop is doing (tests, the autoplay bot) -------------------------------------------
    GamePhase Phase() const { return _phase; }
    int LevelsCompleted() const { return _levelsCompleted; }
    const LevelData& CurrentLevel() const { return _currentLevel; }
    const LevelVerdict& LastVerdict() const { return _lastVerdict; }
    // The model chosen in this level's character selection, until it leaves the set after retouch.
    const engine::Ref<ShootingModel>& SelectedModel() const { return _selectedModel; }
    const engine::Ref<MainView>& View() const { return _mainView; }

protected:
    void OnStart() override;

private:
    engine::Task<void> GameLoop();
    engine::Task<void> PlayLevel();

    GamePhase _phase = GamePhase::NotStarted;
    int _levelsCompleted = 0;
    LevelData _currentLevel;
    LevelVerdict _lastVerdict;
    engine::Ref<ShootingModel> _selectedModel;
};

}  // namespace Corvane::Covertake
