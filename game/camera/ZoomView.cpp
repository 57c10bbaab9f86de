#include "game/camera/ZoomView.h"

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Sounds.h"

namespace Corvane::Covertake {

namespace {
void SetAllActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) object->SetActive(active);
}
}  // namespace

void ZoomView::OnCreate() {
    _completeButton->OnClick.Add([this] { CompleteClicked.Invoke(); });
    // One press on a control starts one routine; it runs until the pointer is up.
    _zoomInTrigger->PointerDown.Add([this](const engine::PointerEventData&) { StartZoming(true); });
    _zoomOutTrigger->PointerDown.Add([this](const engine::PointerEventData&) { StartZoming(false); });
    _zoomInTrigger->PointerUp.Add([this](const engine::PointerEventData&) { _held = false; });
    _zoomOutTrigger->PointerUp.Add([this](const engine::PointerEventData&) { _held = false; });
}

void ZoomView::SetupReference(std::shared_ptr<engine::Picture> reference) {
    _referenceFrame->SetupReferecne(std::move(reference));
}

void ZoomView::SetTutorialState(TutorialState tutorialState) {
    _tutorialState = tutorialState;
    const bool inProgress = tutorialState == TutorialState::InProgress;
    const bool done = tutorialState == TutorialState::Done;
    _completeButton->Interactable(!inProgress);
    _zoomIn->Interactable(!done);
    _zoomOut->Interactable(!done);
    _zoomInTrigger->Enabled(!done);
    _zoomOutTrigger->Enabled(!done);
    // A disabled control hears no release: a press it held ends here.
    if (done) _held = false;
    SetAllActive(_inprogressTutorials, inProgress);
    SetAllActive(_doneTutorials, done);
}

void ZoomView::PointTutorialAt(bool zoomIn) {
    if (!_zoomHand) return;
    const engine::Ref<engine::Button>& control = zoomIn ? _zoomIn : _zoomOut;
    auto* rect = dynamic_cast<engine::RectTransform*>(&control->GetTransform());
    const bool wasActive = _zoomHand->GetSceneObject()->ActiveSelf();
    _zoomHand->PointAt(rect);
    // Aiming does not show the hand; the tutorial state does.
    _zoomHand->GetSceneObject()->SetActive(wasActive);
}

void ZoomView::StartZoming(bool zoomIn) {
    _held = true;
    ++_press;
    StartRoutine(Zooming(zoomIn));
}

engine::Routine ZoomView::Zooming(bool zoomIn) {
    // The hum lasts as long as the routine: its frame ends it when the press ends and when the
    // screen closes under a held press.
    struct Hum {
        engine::Mixer::VoiceId voice = 0;
        ~Hum() { engine::StopSound(voice); }
    } hum;
    if (_tutorialState != TutorialState::Done) hum.voice = engine::PlaySound(Sounds::kZoomHum);
    // One press, one routine: it ends with its press's release (or when a newer press took over).
    const int press = _press;
    while (_held && press == _press) {
        if (_tutorialState != TutorialState::Done) ZoomChanged.Invoke(zoomIn);
        co_yield nullptr;
    }
}

}  // namespace Corvane::Covertake
