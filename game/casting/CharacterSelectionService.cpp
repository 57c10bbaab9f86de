#include "game/casting/CharacterSelectionService.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"

namespace Corvane::Covertake {

void CharacterSelectionService::OnCreate() {
    _characterSelectionView->CompleteClicked.Add([this] { OnCompleteClicked(); });
    _characterSelectionView->NextClicked.Add([this] { Move(true); });
    _characterSelectionView->PrevClicked.Add([this] { Move(false); });
}

void CharacterSelectionService::Initiazlie(CharacterSelectionData characterSelectionData) {
    _characterSelectionData = characterSelectionData;
}

const std::shared_ptr<engine::Picture>& CharacterSelectionService::_inProgressIcon() const {
    return _characterSelectionData.IsTargetMale ? _male : _female;
}

std::shared_ptr<engine::Picture> CharacterSelectionService::StandartIcon() const {
    return _characterSelectionData.TakesPlace() ? _standartIcon : nullptr;
}

engine::Task<CharacterSelectionResult> CharacterSelectionService::SelectCharacter(engine::Ref<engine::Camera> mainCamera) {
    GetSceneObject()->SetActive(true);
    const CharacterSelectionData& data = _characterSelectionData;

    if (data.MaleModelCount() + data.FemaleModelCount() < 1) {
        // No selection in this level: any model stands at the centre of the carousel.
        GetSceneObject()->SetActive(false);
        const engine::Ref<ShootingModel> source = _shootingModelsData.GetRandomizedModel();
        ShootingModel* clone = engine::Instantiate(*source, nullptr);
        clone->GetTransform().Position(_characterSelector->CharacterPosition()->Position());
        clone->LookAtWithoutX(mainCamera->GetTransform());
        co_return CharacterSelectionResult(0, engine::Ref<ShootingModel>(clone));
    }

    const TutorialState tutorial = CountPlayAndDecideTutorial();
    // A tutorial run shows a model of the wrong gender first, so the player has to look further.
    const std::vector<engine::Ref<ShootingModel>> lineUp =
        tutorial == TutorialState::Disabled
            ? _shootingModelsData.GetRandomizedModels(data.MaleModelCount(), data.FemaleModelCount())
            : _shootingModelsData.GetRandomidedModelsForceFirstCharacter(data.MaleModelCount(), data.FemaleModelCount(),
                                                                         !data.IsTargetMale);
    _characterSelector->Initialize(mainCamera, lineUp);
    _characterSelectionView->SetReference(_inProgressIcon());
    _characterSelectionView->SetTutorialState(tutorial);

    const engine::Completion<CharacterSelectionResult> completion = _run.Begin();
    co_return co_await completion;
}

void CharacterSelectionService::Move(bool isNext) { MoveAsync(isNext).Forget(); }

engine::Task<> CharacterSelectionService::MoveAsync(bool isNext) {
    const engine::Ref<CharacterSelector> selector = _characterSelector;
    engine::RoutineRef slide;
    if (isNext) {
        slide = selector->StartRoutine(selector->MoveNext());
    } else {
        slide = selector->StartRoutine(selector->MovePrevious());
    }
    co_await slide;
    // A slide that ends after the model was confirmed has nothing left to teach.
    if (!IsRunning()) co_return;
    if (_isNeedShowTutorial() && IsWantedModel(*selector->SelectedCharacter())) {
        _characterSelectionView->SetTutorialState(TutorialState::Done);
    }
}

void CharacterSelectionService::OnCompleteClicked() {
    if (!IsRunning()) return;
    // A slide still running is finished at once: the model sliding in is the one confirmed, standing
    // at the centre, and the carousel is free for the next run.
    _characterSelector->FinishSlide();
    GetSceneObject()->SetActive(false);
    _characterSelector->Clear();
    const engine::Ref<ShootingModel> selected = _characterSelector->SelectedCharacter();
    selected->GetTransform().SetParent(nullptr, engine::Transform::Keep::WorldPose);
    const int reward =
        IsWantedModel(*selected) ? _characterSelectionData.MaxReward() : _characterSelectionData.MinReward();
    _run.Finish(CharacterSelectionResult(reward, selected));
}

CharacterSelectionData CharacterSelectionService::GenerateRandomData() {
    int maleCount = 0;
    int femaleCount = 0;
    for (const engine::Ref<ShootingModel>& model : _shootingModelsData.AllModels()) ++(model->IsMale() ? maleCount : femaleCount);
    const bool isTargetMale = engine::Random::Range(0, 2) == 0;
    return CharacterSelectionData(200, 100, maleCount, femaleCount, isTargetMale);
}

}  // namespace Corvane::Covertake
