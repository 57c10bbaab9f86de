#include "game/camera/BackgroundView.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "game/art/Sounds.h"

namespace Corvane::Covertake {

namespace {
void SetAllActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) object->SetActive(active);
}
}  // namespace

void BackgroundView::OnCreate() {
    _colorElements.clear();
    _selectedColorElement = nullptr;
    _swipeArea->PointerDown.Add([this](const engine::PointerEventData& event) { SwipeBegan(event); });
    _swipeArea->PointerUp.Add([this](const engine::PointerEventData& event) { SwipeEnded(event); });
}

void BackgroundView::OnEnable() {
    // A press that began while the view was hidden is not the start of a swipe.
    _pressSeen = false;
}

void BackgroundView::Initialize(const std::vector<engine::Ref<BackgroundModel>>& backgrounds,
                                std::shared_ptr<engine::Picture> reference, std::shared_ptr<engine::Material> rightMaterial) {
    ClearAllButtons();
    _referenceFrame->SetupReferecne(std::move(reference));
    _rightMaterial = std::move(rightMaterial);
    if (_targetName) _targetName->Text("");
    for (const auto& entry : backgrounds) {
        ColorElement* element = engine::Instantiate(*_colorElementPrefab, _parentColorButtons.Get());
        element->Initialize(entry->Background());
        element->Clicked.Add([this](ColorElement* clicked) { SelectedColorElement(clicked); });
        _colorElements.push_back(element);
        _colorNames.push_back(entry->Name());
        if (_targetName && _rightMaterial && entry->Background().BackgroundMaterial == _rightMaterial) _targetName->Text(entry->Name());
    }
}

void BackgroundView::ClearAllButtons() {
    SelectedColorElement(nullptr);
    for (const auto& element : _colorElements) {
        if (element) engine::Destroy(element->GetSceneObject());
    }
    _colorElements.clear();
    _colorNames.clear();
}

int BackgroundView::SelectedColorIndex() const {
    ColorElement* selected = _selectedColorElement.Get();
    if (!selected) return -1;
    for (std::size_t i = 0; i < _colorElements.size(); ++i) {
        if (_colorElements[i].Get() == selected) return static_cast<int>(i);
    }
    return -1;
}

void BackgroundView::SelectedColorElement(ColorElement* value) {
    // A destroyed element counts as none.
    ColorElement* target = engine::Ref<ColorElement>(value).Get();
    if (target == _selectedColorElement.Get()) return;
    _selectedColorElement = target;
    for (const auto& element : _colorElements) {
        if (element) element->IsSelected(element.Get() == target);
    }
    if (_pickedName) {
        const int index = SelectedColorIndex();
        _pickedName->Text(index >= 0 && index < static_cast<int>(_colorNames.size()) ? _colorNames[static_cast<std::size_t>(index)] : "");
    }
    SelectedColorElementChanged.Invoke(_selectedColorElement.Get());
}

void BackgroundView::SetTutorialState(TutorialState tutorialState) {
    _currentTutorialState = tutorialState;
    switch (tutorialState) {
        case TutorialState::InProgress:
            _completeButton->Interactable(false);
            SetAllActive(_completeTororials, false);
            for (const auto& element : _colorElements) {
                element->IsInteractable(true);
                // The very material object, not its colour: only the right entry shows the hand.
                if (element->Background().BackgroundMaterial == _rightMaterial) element->IsTutorialEnabled(true);
            }
            SetAllActive(_inprogressTutorials, true);
            break;
        case TutorialState::Done:
            _completeButton->Interactable(true);
            SetAllActive(_completeTororials, true);
            for (const auto& element : _colorElements) {
                element->IsInteractable(false);
                element->IsTutorialEnabled(false);
            }
            SetAllActive(_inprogressTutorials, false);
            break;
        default:
            _completeButton->Interactable(true);
            SetAllActive(_completeTororials, false);
            for (const auto& element : _colorElements) {
                element->IsInteractable(true);
                element->IsTutorialEnabled(false);
            }
            SetAllActive(_inprogressTutorials, false);
            break;
    }
}

void BackgroundView::SwipeBegan(const engine::PointerEventData& event) {
    if (_currentTutorialState == TutorialState::Done) return;
    _cachedPointer = event.position;
    _cachedViewPosition = {event.position.x / static_cast<float>(engine::Screen::Width()),
                           event.position.y / static_cast<float>(engine::Screen::Height())};
    _pressSeen = true;
}

void BackgroundView::SwipeEnded(const engine::PointerEventData& event) {
    const bool seen = _pressSeen;
    _pressSeen = false;
    if (!seen || _currentTutorialState == TutorialState::Done) return;
    // In screen widths, from the pixel distance: a swipe of exactly a fifth of the width counts.
    const float dx = (event.position.x - _cachedPointer.x) / static_cast<float>(engine::Screen::Width());
    if (dx <= -kSwipeWidthShare) {
        SelectByStep(+1);
    } else if (dx >= kSwipeWidthShare) {
        SelectByStep(-1);
    }
}

void BackgroundView::SelectByStep(int step) {
    const int n = static_cast<int>(_colorElements.size());
    if (n == 0) return;
    const int selected = SelectedColorIndex();
    const int index = selected >= 0 ? (selected + n + step) % n : n / 2;
    engine::PlaySound(Sounds::kBackdropSwipe);
    SelectedColorElement(_colorElements[static_cast<std::size_t>(index)].Get());
}

}  // namespace Corvane::Covertake
