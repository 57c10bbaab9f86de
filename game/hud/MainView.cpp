#include "game/hud/MainView.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/FloatFormat.h"
#include "engine/math/Scalar.h"

namespace Corvane::Covertake {
namespace {
constexpr float kReasonSeconds = 2.5f;
}  // namespace

StageElement* MainView::ElementOf(const ServiceBase* serviceBase) const {
    if (!serviceBase) return nullptr;
    for (const auto& [service, element] : _services) {
        if (service.Get() == serviceBase) return element.Get();
    }
    return nullptr;
}

void MainView::Initalize(std::span<const engine::Ref<ServiceBase>> services, int levelIndex, int currentMoney) {
    ClearAll();
    _levelIndex->Text(fmt::format("LEVEL {0}", levelIndex + 1));
    _playerMoney->Text(fmt::format("{0}", currentMoney));
    for (const engine::Ref<ServiceBase>& service : services) {
        std::shared_ptr<engine::Picture> icon = service->StandartIcon();
        if (!icon) continue;
        StageElement* element = engine::Instantiate(*_stageElementPrefab, &*_contentTransform);
        element->Initalize(icon);
        _services.emplace_back(service, element);
    }
}

void MainView::SetServiceInProgress(const engine::Ref<ServiceBase>& serviceBase) {
    for (auto& [service, element] : _services) element->IsInProgress(false);
    if (StageElement* element = ElementOf(serviceBase.Get())) element->IsInProgress(true);
    for (auto& [service, caption] : _captions) {
        if (caption) caption->SetActive(serviceBase && service == serviceBase);
    }
}

void MainView::AddStageCaption(const engine::Ref<ServiceBase>& serviceBase, engine::SceneObject* caption) {
    caption->SetActive(false);
    _captions.emplace_back(serviceBase, caption);
}

void MainView::SetServicePassed(const engine::Ref<ServiceBase>& serviceBase, bool isPassed) {
    if (StageElement* element = ElementOf(serviceBase.Get())) element->IsPassed(isPassed);
}

void MainView::StampStage(const engine::Ref<ServiceBase>& serviceBase, bool isRight, std::string reason) {
    StageElement* element = ElementOf(serviceBase.Get());
    if (!element) return;
    element->StartRoutine(element->Stamp(isRight));
    if (isRight || !_reasonLine || !_reasonText) return;
    _reasonText->Text(std::move(reason));
    _reasonLine->SetActive(true);
    StartRoutine(HideReasonAfter(kReasonSeconds, ++_reasonsShown));
}

engine::Routine MainView::HideReasonAfter(float seconds, int shown) {
    co_yield engine::Seconds(seconds);
    if (shown == _reasonsShown && _reasonLine) _reasonLine->SetActive(false);
}

void MainView::SetServiceSuccess(const engine::Ref<ServiceBase>& serviceBase, bool isSuccess) {
    if (StageElement* element = ElementOf(serviceBase.Get())) element->IsSuccess(isSuccess);
}

engine::Routine MainView::SetServicesSuccess(std::vector<std::pair<engine::Ref<ServiceBase>, bool>> values,
                                             float percentage, int rightStages, int allStages) {
    for (const auto& [stage, right] : values) SetServicePassed(stage, false);
    _progressBar->SetActive(true);
    float currentSteps = 0.0f;
    const float step = percentage / static_cast<float>(rightStages) * 0.5f;
    for (const auto& [stage, right] : values) {
        engine::Ref<StageElement> element = ElementOf(stage.Get());
        if (!element) continue;
        element->StartRoutine(element->SetSuccess(right));
        co_yield engine::Seconds(0.4f);
        currentSteps = currentSteps + (1.0f / static_cast<float>(allStages)) * 0.5f;
        if (right) currentSteps = currentSteps + step;
        _progressText->Text(engine::FormatFloat(engine::RoundToEven(currentSteps * 100.0f)));
        _progressImage->FillAmount(currentSteps);
        _progreesCircleImage->FillAmount(currentSteps);
        co_yield engine::Seconds(0.2f);
    }
}

void MainView::ClearAll() {
    for (auto& [service, element] : _services) {
        if (element) engine::Destroy(element->GetSceneObject());
    }
    _services.clear();
    if (_reasonLine) _reasonLine->SetActive(false);
    _progressBar->SetActive(false);
    _progressText->Text("0");
    _progressImage->FillAmount(0.0f);
    _progreesCircleImage->FillAmount(0.0f);
}

}  // namespace Corvane::Covertake
