#include "game/finishing/BossEndView.h"

#include <fmt/format.h>

namespace Corvane::Covertake {

void BossEndView::OnEnable() {
    _money->SetActive(false);
    _take->Interactable(false);
}

void BossEndView::Initialize(int winMoney, int currentMoney) {
    _winMoney->Text(fmt::format("{0}", winMoney));
    _currentMoney->Text(fmt::format("{0}", currentMoney));
}

engine::Task<void> BossEndView::WaitForClick() {
    _taskCompletionSource.emplace();
    engine::Completion<void> pending = *_taskCompletionSource;
    _take->Interactable(true);
    _take->OnClick.RemoveAll();
    _take->OnClick.Add([this] { OnTake(); });
    co_await pending;
}

void BossEndView::OnTake() {
    _money->SetActive(true);
    _take->Interactable(false);
    if (_taskCompletionSource) _taskCompletionSource->SetResult();
}

}  // namespace Corvane::Covertake
