#include "game/flow/GameService.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/anim/AnimationController.h"
#include "engine/async/Awaiters.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/FloatFormat.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/platform/Screen.h"
#include "game/finishing/CoverLayout.h"
#include "game/finishing/EffectView.h"
#include "game/art/Sounds.h"
#include "game/records/SaturatingSum.h"
#include "game/studio/ShotRegion.h"

namespace Corvane::Covertake {

std::string_view GamePhaseName(GamePhase phase) {
    switch (phase) {
        case GamePhase::NotStarted: return "not started";
        case GamePhase::Introduction: return "introduction";
        case GamePhase::CharacterSelection: return "character selection";
        case GamePhase::ReferenceShot: return "reference shot";
        case GamePhase::Zoom: return "zoom";
        case GamePhase::Photograph: return "photograph";
        case GamePhase::PhotoCapture: return "photo capture";
        case GamePhase::Background: return "background";
        case GamePhase::Retouch: return "retouch";
        case GamePhase::Text: return "text";
        case GamePhase::Ending: return "ending";
        case GamePhase::Stopped: return "stopped";
    }
    return "?";
}

void GameService::OnStart() { GameLoop().Forget(); }

namespace {
// A stage's end is heard: right when it paid its full reward. A stage the level leaves out (it has
// no icon in the bar) is silent.
template <typename Record>
void StageEndSound(int reward, const Record& record, const engine::Ref<ServiceBase>& stage) {
    if (stage && stage->StandartIcon()) engine::PlaySound(reward == record.MaxReward() ? Sounds::kStageRight : Sounds::kStageWrong);
}
}  // namespace

LevelData GameService::_currentLevelData() {
    int index = _playerData->LevelIndex();
    engine::Log(fmt::format("PlayerDataIndex {0} .", index));
    if (index < 0) {
        // Outside what the game ever writes; a damaged store may hold it.
        // The store is set right at once, so the bar, the introduction and the advance after the
        // ending all read the same index.
        engine::Log(fmt::format("The stored level index {0} is negative; playing from level index 0", index));
        index = 0;
        _playerData->LevelIndex(0);
    }
    const auto authored = static_cast<long long>(_levelDatas.size());
    if (index < authored - 1) return *_levelDatas[static_cast<std::size_t>(index)];
    return _randomLevelDataGenerator->CreateRandomLevelData();
}

std::vector<engine::Ref<ServiceBase>> GameService::InitiazlieServices(const LevelData& currentLevelData) {
    _characterSelectionService->Initiazlie(currentLevelData.CharacterSelectionData());
    _zoomService->Initialize(currentLevelData.ZoomData());
    _photographService->Initialize(currentLevelData.PhotographLevelData());
    _backgroundService->Initialize(currentLevelData.BackgroundData());
    _retouchService->Initialize(currentLevelData.EffectsData());
    _textService->Initialize(currentLevelData.TextData());
    std::vector<engine::Ref<ServiceBase>> stages{
        engine::Ref<ServiceBase>(&*_characterSelectionService), engine::Ref<ServiceBase>(&*_zoomService),
        engine::Ref<ServiceBase>(&*_photographService),         engine::Ref<ServiceBase>(&*_backgroundService),
        engine::Ref<ServiceBase>(&*_retouchService),            engine::Ref<ServiceBase>(&*_textService)};
    _mainView->Initalize(stages, _playerData->LevelIndex(), _playerData->Money());
    return stages;
}

LevelVerdict GameService::Judge(const LevelData& level, const StageRewards& rewards,
                                const std::vector<engine::Ref<ServiceBase>>& stages) {
    LevelVerdict verdict;
    const bool right[6] = {
        rewards.characterSelection == level.CharacterSelectionData().MaxReward(),
        rewards.zoom == level.ZoomData().MaxReward(),
        rewards.photograph == level.PhotographLevelData().MaxReward(),
        rewards.background == level.BackgroundData().MaxReward(),
        rewards.retouch == level.EffectsData().MaxReward(),
        true,  // the text stage is always right
    };
    for (std::size_t i = 0; i < 6; ++i) {
        verdict.stages.emplace_back(i < stages.size() ? stages[i] : engine::Ref<ServiceBase>(), right[i]);
        if (right[i]) ++verdict.rightStages;
    }
    if (!level.TextData().IsEnabled()) --verdict.rightStages;  // listed as right, but did not take place
    const int stagesCount = level.StagesCount();
    verdict.percentage = stagesCount > 0 ? static_cast<float>(verdict.rightStages) / static_cast<float>(stagesCount) : 0.0f;
    int total = 0;
    for (int reward : {rewards.characterSelection, rewards.zoom, rewards.photograph, rewards.background, rewards.text,
                       rewards.retouch}) {
        total = SaturatingAdd(total, reward);
    }
    verdict.totalReward = total;
    return verdict;
}

CoverRecord GameService::CoverRecordOf(const LevelData& level, const LevelVerdict& verdict,
                                       const std::shared_ptr<engine::Picture>& cover) const {
    CoverRecord record;
    record.level = SaturatingAdd(std::max(0, _playerData->LevelIndex()), 1);
    record.name = level.Name().empty() ? "Random level" : level.Name();
    record.rightStages = std::max(0, verdict.rightStages);
    record.stagesCount = level.StagesCount();
    record.share = verdict.percentage;
    record.reward = verdict.totalReward;
    // The look: the effect whose preview the player picked; none when the photo stayed as taken.
    const auto& views = _retouchService->EffectViews();
    const auto& effects = _retouchService->PrefabEffects();
    for (std::size_t i = 0; i < views.size() && i < effects.size(); ++i) {
        if (!views[i] || !cover || views[i]->Sprite != cover || !effects[i]) continue;
        // Effect templates are named "Effect <look>".
        const std::string& name = effects[i]->GetSceneObject()->Name();
        record.look = name.starts_with("Effect ") ? name.substr(7) : name;
    }
    // The backdrop: the palette entry whose colour the set shows.
    if (const std::shared_ptr<engine::Material> shown = _background->Material()) {
        for (const engine::Ref<BackgroundModel>& model : _backgroundService->Backgrounds()) {
            const auto& material = model ? model->Background().BackgroundMaterial : nullptr;
            if (material && BackgroundService::ColorsMatch(*material, *shown)) {
                record.backdrop = model->Name();
                break;
            }
        }
    }
    return record;
}

engine::Task<void> GameService::GameLoop() {
    try {
        for (;;) co_await PlayLevel();
    } catch (...) {
        _phase = GamePhase::Stopped;
        throw;
    }
}

engine::Task<void> GameService::PlayLevel() {
    // 1-3: rest pose, backdrop, the level and its records.
    _camera->ResetPosition();
    _background->ResetToDefault();
    _currentLevel = _currentLevelData();
    const LevelData& level = _currentLevel;
    const std::vector<engine::Ref<ServiceBase>> stages = InitiazlieServices(level);

    // 4-6: the introduction, with the progress bar hidden.
    _phase = GamePhase::Introduction;
    _mainView->GetSceneObject()->SetActive(false);
    co_await _bossStartService->StartShowing(stages, _playerData->Money(), _playerData->LevelIndex(), level.Name());
    _mainView->GetSceneObject()->SetActive(true);

    StageRewards rewards;
    // 7: character selection.
    _phase = GamePhase::CharacterSelection;
    _mainView->SetServiceInProgress(stages[0]);
    const CharacterSelectionResult characterSelectionResult =
        co_await _characterSelectionService->SelectCharacter(_camera->Camera());
    rewards.characterSelection = characterSelectionResult.Reward;
    StageEndSound(rewards.characterSelection, level.CharacterSelectionData(), stages[0]);
    _selectedModel = characterSelectionResult.SelectedModel;
    _mainView->SetServicePassed(stages[0], true);
    _mainView->StampStage(stages[0], rewards.characterSelection == level.CharacterSelectionData().MaxReward(), "Wrong model");

    // 8: the reference shot.
    _phase = GamePhase::ReferenceShot;
    const std::shared_ptr<engine::Picture> screenResult = co_await _referenceScreenshotService->CaptureScreenShotWithPose(
        _zoomService, _photographService, _backgroundService, _camera, characterSelectionResult.SelectedModel, _background);

    // 9: zoom.
    _phase = GamePhase::Zoom;
    _mainView->SetServiceInProgress(stages[1]);
    // While the player frames the shot the model holds the level's pose, as in the target card; the
    // photograph stage then plays the pose from its stance.
    engine::AnimationController& animator = *characterSelectionResult.SelectedModel->Animator();
    const std::string stance = animator.CurrentStateName();
    const float stanceSpeed = animator.Speed();
    const bool holdPose = _zoomService->CurrentZoomData() && !_zoomService->CurrentZoomData()->IsAuto();
    if (holdPose) _photographService->SetupRightShootingModel(characterSelectionResult.SelectedModel);
    const ZoomResult zoomServiceResult = co_await _zoomService->StartZooming(_camera, screenResult);
    if (holdPose) {
        characterSelectionResult.SelectedModel->SetAnimationNormalizeTime(stance, 0.0f);
        animator.Speed(stanceSpeed);
    }
    rewards.zoom = zoomServiceResult.Reward;
    StageEndSound(rewards.zoom, level.ZoomData(), stages[1]);
    _mainView->SetServicePassed(stages[1], true);
    _mainView->StampStage(stages[1], rewards.zoom == level.ZoomData().MaxReward(), "Framing off");

    // 10: photograph.
    _phase = GamePhase::Photograph;
    _mainView->SetServiceInProgress(stages[2]);
    const PhotographResult photographResult =
        co_await _photographService->StartPhotohraph(_camera, characterSelectionResult.SelectedModel, screenResult);
    rewards.photograph = photographResult.Reward;
    StageEndSound(rewards.photograph, level.PhotographLevelData(), stages[2]);
    _mainView->SetServicePassed(stages[2], true);
    _mainView->StampStage(stages[2], rewards.photograph == level.PhotographLevelData().MaxReward(), "Missed the pose");

    // 11: the after-photo, while the bar still marks the photograph stage.
    _phase = GamePhase::PhotoCapture;
    const std::shared_ptr<engine::Texture2D> texture = co_await _camera->CameraScrenCapture()->CaptureTextureAsyncV1();
    const std::shared_ptr<engine::Picture> afterPhotoSprite = ShotPicture(texture);

    // 12: background.
    _phase = GamePhase::Background;
    _mainView->SetServiceInProgress(stages[3]);
    const BackgroundResult backgroundResult = co_await _backgroundService->StartBackgroundService(_background, screenResult);
    rewards.background = backgroundResult.Reward();
    StageEndSound(rewards.background, level.BackgroundData(), stages[3]);
    _mainView->SetServicePassed(stages[3], true);
    _mainView->StampStage(stages[3], rewards.background == level.BackgroundData().MaxReward(), "Wrong backdrop");

    // 13: retouch, after everything of this frame is drawn.
    _phase = GamePhase::Retouch;
    _mainView->SetServiceInProgress(stages[4]);
    co_await engine::EndOfFrame();
    const RetouchResult resultRetouch = co_await _retouchService->StartRetouch(_camera);
    rewards.retouch = resultRetouch.Reward;
    StageEndSound(rewards.retouch, level.EffectsData(), stages[4]);
    _mainView->SetServicePassed(stages[4], true);
    _mainView->StampStage(stages[4], rewards.retouch == level.EffectsData().MaxReward(), "Wrong look");

    // 14: the model leaves the set; where its head was on the photo stays clear of the cover's title.
    if (const engine::Ref<ShootingModel>& model = characterSelectionResult.SelectedModel; model && model->Animator()) {
        _textService->KeepClear(CoverLayout::HeadOnPhoto(*model->Animator(), *_camera->Camera(), engine::Screen::Width(),
                                                         engine::Screen::Height()));
    }
    engine::Destroy(characterSelectionResult.SelectedModel->GetSceneObject());

    // 15: the cover.
    _phase = GamePhase::Text;
    _mainView->SetServiceInProgress(stages[5]);
    const TextResult textResult = co_await _textService->StartTextService(resultRetouch.Sprite);
    rewards.text = textResult.Reward;
    _mainView->SetServicePassed(stages[5], true);
    // The verdict counts the cover as right whatever it pays; the stamp says the same.
    _mainView->StampStage(stages[5], true, "Cover unfinished");

    // 16-17: no stage in progress, the camera home, the verdict.
    _mainView->SetServiceInProgress(nullptr);
    _camera->ResetPosition();
    _lastVerdict = Judge(level, rewards, stages);
    engine::Log(fmt::format("{0}   {1}    {2}", _lastVerdict.rightStages, level.StagesCount(),
                            engine::FormatFloat(_lastVerdict.percentage)));

    // 18-19: the bar animates the verdict alongside the ending, which stores the money.
    _phase = GamePhase::Ending;
    // The ending repeats the stamps where the player sees them: one icon per stage that has one.
    std::vector<std::pair<std::shared_ptr<engine::Picture>, bool>> recap;
    for (const auto& [stage, right] : _lastVerdict.stages) {
        if (stage && stage->StandartIcon()) recap.emplace_back(stage->StandartIcon(), right);
    }
    _bossEndService->SetRecap(recap);
    if (_coverKeeper && textResult.Magazine) {
        _coverKeeper->Keep(*textResult.Magazine, CoverRecordOf(level, _lastVerdict, resultRetouch.Sprite));
    }
    StartRoutine(_mainView->SetServicesSuccess(_lastVerdict.stages, _lastVerdict.percentage, _lastVerdict.rightStages,
                                               level.StagesCount()));
    co_await _bossEndService->ShowEnding(textResult.Magazine, afterPhotoSprite, _lastVerdict.totalReward,
                                         _lastVerdict.percentage, _playerData);

    // 20: the next level.
    _playerData->CompleteLevel();
    ++_levelsCompleted;
}

}  // namespace Corvane::Covertake
