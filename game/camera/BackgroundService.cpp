#include "game/camera/BackgroundService.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"

namespace Corvane::Covertake {

void BackgroundService::OnCreate() {
    _backgroundView->SelectedColorElementChanged.Add([this](ColorElement* element) { OnSelectedColorChanged(element); });
}

void BackgroundService::Initialize(BackgroundData backgroundData) { _backgroundData = std::move(backgroundData); }

const BackgroundData& BackgroundService::RequireData() const {
    if (!_backgroundData) {
        throw std::logic_error("BackgroundService on \"" + GetSceneObject()->Path() +
                               "\": no background record (Initialize was not called)");
    }
    return *_backgroundData;
}

std::shared_ptr<engine::Material> BackgroundService::RightMaterial() const {
    const BackgroundData& data = RequireData();
    engine::Ref<BackgroundModel> model = data.BackgroundModel();
    return model->Background().BackgroundMaterial;
}

bool BackgroundService::ColorsMatch(const engine::Material& a, const engine::Material& b) {
    return a.MainColor() == b.MainColor();
}

engine::Task<BackgroundResult> BackgroundService::StartBackgroundService(engine::Ref<BG> background,
                                                                         std::shared_ptr<engine::Picture> reference) {
    const BackgroundData& data = RequireData();
    if (!data.IsEnableService()) co_return BackgroundResult(0);

    const TutorialState tutorial = CountPlayAndDecideTutorial();
    const engine::Completion<BackgroundResult> completion = _run.Begin();
    GetSceneObject()->SetActive(true);
    _background = background;
    engine::Button& complete = *_backgroundView->CompleteButton();
    complete.OnClick.RemoveAll();
    complete.OnClick.Add([this] { OnCompleteClicked(); });
    _backgroundView->Initialize(_backgrounds, std::move(reference), RightMaterial());
    _backgroundView->SetTutorialState(tutorial);
    co_return co_await completion;
}

void BackgroundService::OnCompleteClicked() {
    if (!_run.IsRunning()) return;
    GetSceneObject()->SetActive(false);
    _run.Finish(BackgroundResult(GetFinalReward()));
}

int BackgroundService::GetFinalReward() {
    const BackgroundData& data = RequireData();
    engine::Ref<BG> background = _background;
    const std::shared_ptr<engine::Material> current = background->Material();
    const std::shared_ptr<engine::Material> right = RightMaterial();
    return current && right && ColorsMatch(*current, *right) ? data.MaxReward() : data.MinReward();
}

void BackgroundService::OnSelectedColorChanged(ColorElement* colorElement) {
    engine::Ref<ColorElement> element(colorElement);
    if (!element) return;
    engine::Ref<BG> background = _background;
    background->Material(element->Background().BackgroundMaterial);
    if (!_isNeedShowTutorial()) return;
    const std::shared_ptr<engine::Material> right = RightMaterial();
    if (right && ColorsMatch(*background->Material(), *right)) _backgroundView->SetTutorialState(TutorialState::Done);
}

void BackgroundService::SetupRightBG(engine::Ref<BG> bg) {
    if (RequireData().IsEnableService()) bg->Material(RightMaterial());
}

BackgroundData BackgroundService::GenerateRandomData() {
    if (_backgrounds.empty()) {
        throw std::out_of_range("BackgroundService on \"" + GetSceneObject()->Path() + "\": the palette _backgrounds is empty");
    }
    const int index = engine::Random::Range(0, static_cast<int>(_backgrounds.size()));
    return BackgroundData(200, 100, _backgrounds[static_cast<std::size_t>(index)]);
}

std::shared_ptr<engine::Picture> BackgroundService::StandartIcon() const {
    return RequireData().IsEnableService() ? _standartIcon : nullptr;
}

}  // namespace Corvane::Covertake
