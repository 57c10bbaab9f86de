#include "game/finishing/TextService.h"

#include <stdexcept>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "game/art/Sounds.h"
#include "game/finishing/TextItemView.h"
#include "game/support/RandomizeUtility.h"

namespace Corvane::Covertake {

namespace {

// The drop target of the items, the parent of the placed ones.
engine::RectTransform& CoverOf(ReferenceFrame& frame) { return frame.ReferenceImage()->GetRectTransform(); }

// Takes every child off the cover at once (destruction itself waits for the end of the frame), so a
// copy made in the same frame does not carry them.
void RemoveCoverItems(engine::RectTransform& cover) {
    while (cover.ChildCount() > 0) {
        engine::Transform* child = cover.GetChild(cover.ChildCount() - 1);
        child->SetParent(nullptr, engine::Transform::Keep::WorldPose);
        engine::Destroy(child->GetSceneObject());
    }
}

}  // namespace

void TextService::Initialize(TextData textData) { _textData = std::move(textData); }

std::shared_ptr<engine::Picture> TextService::StandartIcon() const { return _textData.IsEnabled() ? _standartIcon : nullptr; }

engine::RectTransform& TextService::Cover() const { return CoverOf(*_referenceFrame); }

std::vector<TextItemView*> TextService::OfferedItems() const {
    std::vector<TextItemView*> items;
    for (engine::Transform* slot : _horizontalLayout->Children()) {
        if (slot->GetSceneObject()->IsMarkedForDestroy()) continue;
        if (auto* item = slot->GetSceneObject()->GetComponentInChildren<TextItemView>(engine::InactiveObjects::Include)) items.push_back(item);
    }
    return items;
}

engine::Task<TextResult> TextService::StartTextService(std::shared_ptr<engine::Picture> mainImageSprite) {
    _referenceFrame->SetupReferecne(std::move(mainImageSprite));
    if (!_textData.IsEnabled()) co_return co_await FakeStart();
    CountPlayAndDecideTutorial();
    co_return co_await RealStart();
}

TextItemView& TextService::AddItem(const engine::SceneObject& prefab, std::shared_ptr<engine::Picture> picture,
                                   std::function<void()> onSetted) {
    engine::SceneObject* slot = engine::Instantiate(prefab, &_horizontalLayout->GetTransform());
    auto* item = slot->GetComponentInChildren<TextItemView>(engine::InactiveObjects::Include);
    if (!item) {
        throw engine::MissingReference("TextService on \"" + GetSceneObject()->Name() + "\": the item template \"" +
                                       prefab.Name() + "\" has no TextItemView");
    }
    item->Initialize(&Cover(), std::move(picture), std::move(onSetted));
    return *item;
}

engine::Task<TextResult> TextService::FakeStart() {
    engine::RectTransform& cover = Cover();
    // Items an earlier stage left on the cover would land on this one too.
    RemoveCoverItems(cover);
    GetSceneObject()->SetActive(true);
    // The placeholders hang off the cover's frame, which SetupReferecne has just resized.
    if (auto* frame = engine::AsRectTransform(_referenceFrame->GetTransform())) frame->SyncSubtree();

    const auto place = [&cover](TextItemView& item, const engine::Transform& at) {
        engine::Transform& image = item.InnerImage()->GetTransform();
        image.SetParent(&cover, engine::Transform::Keep::LocalPose);
        image.Position(at.Position());
    };
    if (_titles.empty()) {
        throw std::out_of_range("TextService on \"" + GetSceneObject()->Name() + "\": no title for the automatic cover");
    }
    const int r = engine::Random::Range(0, static_cast<int>(_titles.size()));
    place(AddItem(*_titlePrefab, _titles.at(static_cast<std::size_t>(r)), nullptr), *_titlePosition);

    const std::vector<std::shared_ptr<engine::Picture>> shuffled = RandomizeUtility::CreateShuffledList(_subtitles);
    for (std::size_t j = 0; j < 4; ++j) {
        if (j >= shuffled.size() || j >= _placeholders.size()) {
            throw std::out_of_range("TextService on \"" + GetSceneObject()->Name() +
                                    "\": the automatic cover needs four subtitles and four placeholders (has " +
                                    std::to_string(shuffled.size()) + " and " + std::to_string(_placeholders.size()) + ")");
        }
        place(AddItem(*_subtitlePrefab, shuffled[j], nullptr), *_placeholders[j]);
    }
    engine::ForceRebuildLayoutImmediate(cover);

    engine::Ref<engine::SceneObject> copy = CopyCover();
    GetSceneObject()->SetActive(false);
    co_await engine::EndOfFrame();
    co_return TextResult(copy, ResultBase::ServiceResult::Faked, 0);
}

engine::Task<TextResult> TextService::RealStart() {
    engine::RectTransform& cover = Cover();
    for (int i = 0; i < cover.ChildCount(); ++i) engine::Destroy(cover.GetChild(i)->GetSceneObject());
    GetSceneObject()->SetActive(true);
    const engine::Completion<TextResult> pending = _run.Begin();
    SetupTitles();
    _nextStepButton->OnClick.RemoveAll();
    _nextStepButton->OnClick.Add([this] { OnNextStep(); });
    _nextStepButton->Interactable(false);
    for (const engine::Ref<engine::SceneObject>& marker : _tutorials) {
        if (marker) marker->SetActive(false);
    }
    if (_isNeedShowTutorial()) _tutorials.at(0)->SetActive(true);
    co_return co_await pending;
}

void TextService::ClearTexts() {
    for (engine::Transform* slot : _horizontalLayout->Children()) engine::Destroy(slot->GetSceneObject());
}

void TextService::SetupTitles() {
    ClearTexts();
    const std::vector<std::shared_ptr<engine::Picture>> shuffled = RandomizeUtility::CreateShuffledList(_titles);
    const std::size_t offered = shuffled.size() / 2;
    for (std::size_t i = 0; i < offered; ++i) {
        // The handler needs its own item, which exists only once the item is made.
        auto self = std::make_shared<engine::Ref<TextItemView>>();
        TextItemView& item = AddItem(*_titlePrefab, shuffled[i], [this, self] {
            // The placed title stays on the cover and can no longer be dragged.
            if (*self) engine::Destroy(self->Get());
            OnSetSprite();
            SetupSubTitles();
        });
        *self = &item;
    }
}

void TextService::SetupSubTitles() {
    ClearTexts();
    for (const std::shared_ptr<engine::Picture>& picture : _subtitles) {
        AddItem(*_subtitlePrefab, picture, [this] { OnSetSprite(); });
    }
}

void TextService::OnSetSprite() {
    engine::PlaySound(Sounds::kTitleDrop);
    const int n = Cover().ChildCount();
    engine::Log("childs count " + std::to_string(n));
    if (_isNeedShowTutorial() && !_tutorials.empty()) {
        const int count = static_cast<int>(_tutorials.size());
        for (int i = 0; i < count; ++i) {
            if (_tutorials[static_cast<std::size_t>(i)]) _tutorials[static_cast<std::size_t>(i)]->SetActive(i == n);
        }
        if (n >= count && _tutorials.back()) _tutorials.back()->SetActive(true);
    }
    if (n > 2) _nextStepButton->Interactable(true);
}

void TextService::OnNextStep() {
    if (!_run.IsRunning()) return;
    engine::Ref<engine::SceneObject> copy = CopyCover();
    _run.Finish(TextResult(copy, ResultBase::ServiceResult::Passed, _textData.MaxReward()));
    GetSceneObject()->SetActive(false);
}

engine::SceneObject* TextService::CopyCover() const {
    engine::RectTransform& cover = Cover();
    cover.SyncSubtree();
    const glm::vec2 size = cover.Size();
    engine::SceneObject* copy = engine::Instantiate(*cover.GetSceneObject(), nullptr);
    copy->Name("Magazine Cover");

    // Inert: no drag handlers and nothing that catches the pointer, so the cover shown elsewhere
    // cannot move an item or call back into this stage.
    for (TextItemView* item : copy->GetComponentsInChildren<TextItemView>(engine::InactiveObjects::Include)) engine::Destroy(item);
    for (engine::Graphic* graphic : copy->GetComponentsInChildren<engine::Graphic>(engine::InactiveObjects::Include)) graphic->RaycastTarget(false);

    // One shape for every cover: a top-level rect of the cover's size in canvas units, centred on its
    // own anchor point with no offset, rotation or scale, so a parent that keeps local values (the boss
    // ending's placeholder) centres it the same way whichever stage made it.
    if (auto* rect = engine::AsRectTransform(copy->GetTransform())) {
        rect->Anchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->Pivot({0.5f, 0.5f});
        rect->SizeDelta(size);
        rect->AnchoredPosition({0.0f, 0.0f});
        rect->LocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        rect->LocalScale({1.0f, 1.0f, 1.0f});
    }
    // The placed items keep their local values: they stay where they were on the cover, in canvas units.
    return copy;
}

}  // namespace Corvane::Covertake
