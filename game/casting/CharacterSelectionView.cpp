#include "game/casting/CharacterSelectionView.h"

#include "engine/core/SceneObject.h"
#include "engine/audio/Audio.h"
#include "game/art/Sounds.h"
#include "engine/render/Picture.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Covertake {
namespace {

engine::Ref<engine::RectTransform> RectOf(const engine::Button& button) {
    return engine::Ref<engine::RectTransform>(button.GetSceneObject()->GetComponent<engine::RectTransform>());
}

}  // namespace

void CharacterSelectionView::OnCreate() {
    _previousButton->OnClick.Add([this] {
        engine::PlaySound(Sounds::kCarouselSlide);
        PrevClicked.Invoke();
    });
    _nextButton->OnClick.Add([this] {
        engine::PlaySound(Sounds::kCarouselSlide);
        NextClicked.Invoke();
    });
    _completeButton->OnClick.Add([this] { CompleteClicked.Invoke(); });
}

void CharacterSelectionView::OnDisable() {
    if (_pointer) _pointer->Hide();
}

void CharacterSelectionView::SetReference(std::shared_ptr<engine::Picture> sprite) {
    _instruction->Picture(std::move(sprite));
}

void CharacterSelectionView::SetTutorialState(TutorialState tutorialState) {
    const bool inProgress = tutorialState == TutorialState::InProgress;
    const bool done = tutorialState == TutorialState::Done;
    _previousButton->Interactable(!done);
    _nextButton->Interactable(!done);
    _completeButton->Interactable(!inProgress);
    _nextTutorial->SetActive(inProgress);
    for (const engine::Ref<engine::SceneObject>& hint : _doneTutorials) hint->SetActive(done);

    if (!_pointer) return;
    if (inProgress) {
        _pointer->PointAt(RectOf(*_nextButton));
    } else if (done) {
        _pointer->PointAt(RectOf(*_completeButton));
    } else {
        _pointer->Hide();
    }
}

}  // namespace Corvane::Covertake
