#include "game/finishing/TextService.h"

#include <stdexcept>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Picture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "game/art/Sounds.h"
#include "game/finishing/BlurredStill.h"
#include "game/finishing/CoverLayout.h"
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
    if (_setStill && _textData.IsEnabled()) {
        _setStill->Picture(BlurredStill(mainImageSprite.get()));
        _setStill->Enabled(_setStill->Picture() != nullptr);
    }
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
    const bool title = &prefab == _titlePrefab.Get();
    TextItemPlacement placement = picture ? (title ? TitlePlacement(*picture) : LinePlacement(*picture)) : TextItemPlacement{};
    item->Initialize(&Cover(), std::move(picture), std::move(onSetted), std::move(placement));
    return *item;
}

namespace {
glm::vec2 PictureSize(const engine::Picture& picture) { return picture.Rect().Size(); }

std::vector<glm::vec2> PictureSizes(const std::vector<std::shared_ptr<engine::Picture>>& pictures) {
    std::vector<glm::vec2> sizes;
    for (const auto& picture : pictures) {
        if (picture) sizes.push_back(PictureSize(*picture));
    }
    return sizes;
}

// The image box of an item template: the size its picture is fitted into in the tray.
glm::vec2 TrayBox(const engine::SceneObject& prefab) {
    const auto* item = prefab.GetComponentInChildren<TextItemView>(engine::InactiveObjects::Include);
    return item && item->InnerImage() ? item->InnerImage()->GetRectTransform().SizeDelta() : glm::vec2(0.0f);
}
}  // namespace

void TextService::MeasureItems() {
    // The cover hangs off its frame, which SetupReferecne has just resized.
    if (auto* frame = engine::AsRectTransform(_referenceFrame->GetTransform())) frame->SyncSubtree();
    const engine::Rect cover = Cover().LocalRect();
    const std::vector<glm::vec2> titles = PictureSizes(_titles);
    const std::vector<glm::vec2> lines = PictureSizes(_subtitles);
    _titleTrayScale = CoverLayout::OneScaleToFit(titles, TrayBox(*_titlePrefab));
    _titleCoverScale = CoverLayout::TitleScale(titles, cover);
    _lineTrayScale = CoverLayout::OneScaleToFit(lines, TrayBox(*_subtitlePrefab));
    // A line fills its column's width at most, and a tenth of the cover's height.
    _lineCoverScale = CoverLayout::OneScaleToFit(lines, {CoverLayout::kColumnShare * cover.width, 0.11f * cover.height});

    if (!_guides) return;
    const CoverLayout::Guides guides = CoverLayout::GuidesFor(cover);
    const engine::Rect rects[] = {guides.masthead, guides.foot, guides.left, guides.right};
    for (int i = 0; i < _guides->ChildCount() && i < 4; ++i) {
        if (auto* guide = engine::AsRectTransform(*_guides->GetChild(i))) {
            guide->Anchors({0.5f, 0.5f}, {0.5f, 0.5f});
            guide->Pivot({0.5f, 0.5f});
            guide->SizeDelta(rects[i].Size());
            guide->AnchoredPosition(rects[i].Center() - cover.Center());
        }
    }
    _guides->GetSceneObject()->SetActive(false);
}

std::optional<engine::Rect> TextService::KeepClearOnCover() const {
    if (!_keepClear) return std::nullopt;
    return CoverLayout::FromFraction(*_keepClear, Cover().LocalRect());
}

std::optional<engine::Rect> TextService::PlacedTitleBox() const {
    if (!_placedTitle || !_placedTitle->IsPlaced()) return std::nullopt;
    const glm::vec3 at = _placedTitle->InnerImage()->GetTransform().LocalPosition();
    return CoverLayout::Box({at.x, at.y}, _placedTitle->CoverSize());
}

TextItemPlacement TextService::TitlePlacement(const engine::Picture& picture) {
    TextItemPlacement placement;
    placement.traySize = PictureSize(picture) * _titleTrayScale;
    placement.coverSize = PictureSize(picture) * _titleCoverScale;
    placement.snap = [this](const TextItemView& item, glm::vec2 dropped) {
        return CoverLayout::SnapTitle(dropped, item.CoverSize(), Cover().LocalRect(), KeepClearOnCover());
    };
    placement.dragging = [this](bool on) { ShowGuides(true, on); };
    return placement;
}

TextItemPlacement TextService::LinePlacement(const engine::Picture& picture) {
    TextItemPlacement placement;
    placement.traySize = PictureSize(picture) * _lineTrayScale;
    placement.coverSize = PictureSize(picture) * _lineCoverScale;
    placement.snap = [this](const TextItemView& item, glm::vec2 dropped) {
        return CoverLayout::SnapLine(dropped, item.CoverSize(), Cover().LocalRect(), KeepClearOnCover(), PlacedTitleBox());
    };
    placement.dragging = [this](bool on) { ShowGuides(false, on); };
    placement.returned = [this](TextItemView& line) { ReturnLine(line); };
    return placement;
}

void TextService::ShowGuides(bool titles, bool on) {
    if (!_guides) return;
    for (int i = 0; i < _guides->ChildCount(); ++i) _guides->GetChild(i)->GetSceneObject()->SetActive((i < 2) == titles);
    _guides->GetSceneObject()->SetActive(on);
}

engine::Task<TextResult> TextService::FakeStart() {
    engine::RectTransform& cover = Cover();
    // Items an earlier stage left on the cover would land on this one too.
    RemoveCoverItems(cover);
    GetSceneObject()->SetActive(true);
    MeasureItems();
    _placedTitle = nullptr;

    // Each item at its place, snapped as a drop there would be.
    const auto place = [&cover](TextItemView& item, const engine::Transform& at) {
        engine::Transform& image = item.InnerImage()->GetTransform();
        image.SetParent(&cover, engine::Transform::Keep::LocalPose);
        item.InnerImage()->GetRectTransform().SizeDelta(item.CoverSize());
        image.Position(at.Position());
        return glm::vec2(image.LocalPosition());
    };
    const auto settle = [](TextItemView& item, glm::vec2 centre) {
        engine::Transform& image = item.InnerImage()->GetTransform();
        image.LocalPosition({centre.x, centre.y, image.LocalPosition().z});
    };
    if (_titles.empty()) {
        throw std::out_of_range("TextService on \"" + GetSceneObject()->Name() + "\": no title for the automatic cover");
    }
    const int r = engine::Random::Range(0, static_cast<int>(_titles.size()));
    TextItemView& title = AddItem(*_titlePrefab, _titles.at(static_cast<std::size_t>(r)), nullptr);
    const glm::vec2 titleAt = place(title, *_titlePosition);
    const glm::vec2 titleCentre = CoverLayout::SnapTitle(titleAt, title.CoverSize(), cover.LocalRect(), KeepClearOnCover());
    settle(title, titleCentre);
    const engine::Rect titleBox = CoverLayout::Box(titleCentre, title.CoverSize());

    const std::vector<std::shared_ptr<engine::Picture>> shuffled = RandomizeUtility::CreateShuffledList(_subtitles);
    for (std::size_t j = 0; j < 4; ++j) {
        if (j >= shuffled.size() || j >= _placeholders.size()) {
            throw std::out_of_range("TextService on \"" + GetSceneObject()->Name() +
                                    "\": the automatic cover needs four subtitles and four placeholders (has " +
                                    std::to_string(shuffled.size()) + " and " + std::to_string(_placeholders.size()) + ")");
        }
        TextItemView& line = AddItem(*_subtitlePrefab, shuffled[j], nullptr);
        const glm::vec2 at = place(line, *_placeholders[j]);
        settle(line, CoverLayout::SnapLine(at, line.CoverSize(), cover.LocalRect(), KeepClearOnCover(), titleBox));
    }
    engine::ForceRebuildLayoutImmediate(cover);

    engine::Ref<engine::SceneObject> copy = CopyCover();
    _keepClear.reset();
    GetSceneObject()->SetActive(false);
    co_await engine::EndOfFrame();
    co_return TextResult(copy, ResultBase::ServiceResult::Faked, 0);
}

engine::Task<TextResult> TextService::RealStart() {
    engine::RectTransform& cover = Cover();
    RemoveCoverItems(cover);
    GetSceneObject()->SetActive(true);
    MeasureItems();
    _placedTitle = nullptr;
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
            // The placed title stays on the cover; dragged again it moves between the bands.
            _placedTitle = *self;
            OnSetSprite();
            SetupSubTitles();
        });
        *self = &item;
    }
}

void TextService::SetupSubTitles() {
    ClearTexts();
    _waitingLines.assign(_subtitles.begin(), _subtitles.end());
    RefillTray();
}

TextItemView& TextService::AddLine(std::shared_ptr<engine::Picture> picture) {
    return AddItem(*_subtitlePrefab, std::move(picture), [this] {
        OnSetSprite();
        RefillTray();
    });
}

void TextService::RefillTray() {
    std::size_t shown = OfferedItems().size();
    while (shown < static_cast<std::size_t>(std::max(1, _trayLines)) && !_waitingLines.empty()) {
        AddLine(_waitingLines.front());
        _waitingLines.pop_front();
        ++shown;
    }
}

void TextService::ReturnLine(TextItemView& line) {
    std::shared_ptr<engine::Picture> picture = line.InnerImage()->Picture();
    engine::Transform& image = line.InnerImage()->GetTransform();
    image.SetParent(nullptr, engine::Transform::Keep::WorldPose);
    engine::Destroy(image.GetSceneObject());
    // A full tray gives its last line back to the waiting ones to make room at its front.
    const std::vector<TextItemView*> offered = OfferedItems();
    if (offered.size() >= static_cast<std::size_t>(std::max(1, _trayLines))) {
        TextItemView* last = offered.back();
        _waitingLines.push_front(last->InnerImage()->Picture());
        engine::Destroy(last->GetTransform().Parent()->GetSceneObject());
    }
    TextItemView& back = AddLine(std::move(picture));
    back.GetTransform().Parent()->SiblingIndex(0);
    UpdateCoverState();
}

void TextService::OnSetSprite() {
    engine::PlaySound(Sounds::kTitleDrop);
    engine::Log("childs count " + std::to_string(Cover().ChildCount()));
    UpdateCoverState();
}

void TextService::UpdateCoverState() {
    const int n = Cover().ChildCount();
    if (_isNeedShowTutorial() && !_tutorials.empty()) {
        const int count = static_cast<int>(_tutorials.size());
        for (int i = 0; i < count; ++i) {
            if (_tutorials[static_cast<std::size_t>(i)]) _tutorials[static_cast<std::size_t>(i)]->SetActive(i == n);
        }
        if (n >= count && _tutorials.back()) _tutorials.back()->SetActive(true);
    }
    _nextStepButton->Interactable(n > 2);
}

void TextService::OnNextStep() {
    if (!_run.IsRunning()) return;
    engine::Ref<engine::SceneObject> copy = CopyCover();
    _keepClear.reset();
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
