#include "game/finishing/BossEndService.h"

#include <algorithm>
#include <stdexcept>

#include "engine/async/Awaiters.h"
#include "engine/audio/Audio.h"
#include "game/art/Sounds.h"
#include "engine/core/Scene.h"
#include "engine/ui/Mask.h"

namespace Corvane::Covertake {
namespace {

constexpr float kCountDelay = 0.5f;
constexpr float kCountTime = 1.0f;

// The cover comes as a copy at its pose on the text stage's screen; kept as it is, that pose would
// put it off the ending's layout. A UI cover is centred in the placeholder and scaled to fit it,
// keeping its own rotation and aspect.
void FitIntoPlaceholder(engine::SceneObject& magazine) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&magazine.GetTransform());
    auto* parent = rect ? dynamic_cast<engine::RectTransform*>(rect->Parent()) : nullptr;
    if (!rect || !parent) return;
    const glm::vec2 size = rect->Size();
    const glm::vec2 room = parent->Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const float scale = std::min(room.x / size.x, room.y / size.y);
    rect->Anchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->Pivot({0.5f, 0.5f});
    rect->SizeDelta(size);
    rect->AnchoredPosition({0.0f, 0.0f});
    rect->LocalScale({scale, scale, 1.0f});
}

}  // namespace

engine::Task<void> BossEndService::ShowEnding(engine::Ref<engine::SceneObject> magazine,
                                              std::shared_ptr<engine::Picture> photoSprite, int reward, float percentage,
                                              engine::Ref<PlayerData> playerData) {
    _bossEndView->GetSceneObject()->SetActive(false);
    GetSceneObject()->SetActive(true);
    // The cover stays hidden until it is placed, so it never shows where the text stage left it.
    magazine->SetActive(false);
    SetupBoss(percentage);
    for (const engine::Ref<StageElement>& icon : _recap) {
        if (icon) icon->StartRoutine(icon->Stamp(icon->IsSuccess()));
    }

    _photoImage->Picture(std::move(photoSprite));
    _photoImage->PreserveAspect(true);
    _photoRoot->GetSceneObject()->SetActive(true);
    co_await engine::Seconds(0.4f);

    magazine->GetTransform().SetParent(&*_magazinePlaceholder, engine::Transform::Keep::LocalPose);
    FitIntoPlaceholder(*magazine);
    magazine->SetActive(true);
    if (!magazine->GetComponent<engine::Mask>()) magazine->AddComponent<engine::Mask>();
    _magazineRoot->GetSceneObject()->SetActive(true);
    co_await engine::Seconds(1.2f);

    _bossEndView->GetSceneObject()->SetActive(true);
    // The money and the mark that this level is paid are stored in one write. A level played again
    // after the game was closed on this screen shows the money it already paid and pays nothing.
    const int moneyBefore = playerData->Money();
    const int paid = playerData->PayLevel(reward);
    _bossEndView->Initialize(paid, moneyBefore);
    _moneyBag->SetActive(true);
    if (_moneyCounter) _moneyCounter->Show(moneyBefore);

    co_await _bossEndView->WaitForClick();
    // The first coins land on the counter after half a second; it counts up as the rest arrive.
    if (_moneyCounter) _moneyCounter->StartRoutine(_moneyCounter->CountUp(moneyBefore, playerData->Money(), kCountDelay, kCountTime));
    co_await engine::Seconds(2.0f);

    engine::Destroy(&*magazine);
    _bossEndView->GetSceneObject()->SetActive(false);
    _photoRoot->GetSceneObject()->SetActive(false);
    _magazineRoot->GetSceneObject()->SetActive(false);
    _moneyBag->SetActive(false);
    GetSceneObject()->SetActive(false);
}

void BossEndService::SetRecap(const std::vector<std::pair<std::shared_ptr<engine::Picture>, bool>>& stages) {
    for (const engine::Ref<StageElement>& icon : _recap) {
        if (icon) engine::Destroy(icon->GetSceneObject());
    }
    _recap.clear();
    if (!_recapRow || !_recapPrefab) return;
    for (const auto& [picture, right] : stages) {
        StageElement* icon = engine::Instantiate(*_recapPrefab, &*_recapRow);
        icon->Initalize(picture);
        // The mark is set now and stamped when the ending shows.
        icon->Mark(right);
        _recap.emplace_back(icon);
    }
}

void BossEndService::SetupBoss(float percentage) {
    if (_boses.size() < 3) {
        throw std::out_of_range(Describe() + ": _boses holds " + std::to_string(_boses.size()) +
                                " reactions, three are needed");
    }
    for (const auto& boss : _boses) boss->SetActive(false);
    if (percentage > 0.72f) {
        _boses[2]->SetActive(true);
        engine::PlaySound(Sounds::kReactionBest);
    } else if (percentage > 0.34f) {
        _boses[1]->SetActive(true);
        engine::PlaySound(Sounds::kReactionGood);
    } else {
        _boses[0]->SetActive(true);
        engine::PlaySound(Sounds::kReactionBad);
    }
}

}  // namespace Corvane::Covertake
