#include "game/finishing/RetouchService.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/compose/Compose.h"
#include "game/finishing/BlurredStill.h"
#include "game/studio/ShotRegion.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/KeyShortcut.h"

namespace Corvane::Covertake {

using Stagecraft::Common::CameraScrenCapture;

void RetouchService::Initialize(RetouchData retouchData) { _retouchData = std::move(retouchData); }

std::shared_ptr<engine::Picture> RetouchService::StandartIcon() const {
    return _retouchData.IsEnableService() ? _standartIcon : nullptr;
}

RetouchData RetouchService::GenerateRandomData() {
    const int i = engine::Random::Range(0, static_cast<int>(_prefabEffects.size()));
    if (i >= static_cast<int>(_prefabEffects.size())) {
        throw std::out_of_range("RetouchService::GenerateRandomData on \"" + GetSceneObject()->Name() +
                                "\": there is no effect template to choose from");
    }
    return RetouchData(200, 100, _prefabEffects[static_cast<std::size_t>(i)]);
}

engine::Task<RetouchResult> RetouchService::StartRetouch(engine::Ref<MainCamera> mainCamera) {
    const engine::Completion<RetouchResult> pending = _run.Begin();
    if (!_retouchData.IsEnableService()) {
        CamptureScreenShot(mainCamera, pending).Forget();
        co_return co_await pending;
    }

    const TutorialState tutorial = CountPlayAndDecideTutorial();
    RemoveEffectObjects();
    // A choice belongs to its own stage: without a tap this stage pays MinReward, whatever was tapped
    // in an earlier level.
    _isRight = false;
    _mainCamera = mainCamera->Camera();
    InitializeFromMainCamera(mainCamera).Forget();
    UpdateEffects(_prefabEffects);
    SetTutorialState(tutorial);
    _completeButton->OnClick.RemoveAll();
    _completeButton->OnClick.Add([this] { OnComplete(); });
    co_return co_await pending;
}

engine::Task<void> RetouchService::CamptureScreenShot(engine::Ref<MainCamera> mainCamera,
                                                      engine::Completion<RetouchResult> source) {
    auto texture = co_await mainCamera->CameraScrenCapture()->CaptureTextureAsyncV1();
    source.SetResult(RetouchResult(ShotPicture(std::move(texture)), 0));
}

engine::Task<std::shared_ptr<engine::Picture>> RetouchService::InitializeFromMainCamera(engine::Ref<MainCamera> mainCamera) {
    _referenceFrame->GetSceneObject()->SetActive(false);
    _completeButton->GetSceneObject()->SetActive(false);
    _mainImage->GetSceneObject()->SetActive(false);
    if (_setStill) _setStill->Enabled(false);

    auto texture = co_await mainCamera->CameraScrenCapture()->CaptureTextureAsyncV1();
    std::shared_ptr<engine::Picture> picture = ShotPicture(std::move(texture));
    if (_setStill) {
        _setStill->Picture(BlurredStill(picture.get()));
        _setStill->Enabled(_setStill->Picture() != nullptr);
    }

    _mainImage->Picture(picture);
    _mainImage->Enabled(true);
    _completeButton->GetSceneObject()->SetActive(true);
    _mainImage->GetSceneObject()->SetActive(true);
    co_return picture;
}

void RetouchService::RemoveEffectObjects() {
    for (const engine::Ref<EffectView>& view : _effectViews) {
        if (view) engine::Destroy(view->GetSceneObject());
    }
    _effectViews.clear();
}

void RetouchService::UpdateEffects(const EffectList& effectsCamera) {
    for (std::size_t index = 0; index < effectsCamera.size(); ++index) {
        const engine::Ref<CameraScrenCapture>& effect = effectsCamera[index];
        if (_retouchData.CameraEffect() == effect) _rightSpriteIndex = static_cast<int>(index);

        CameraScrenCapture* clone = engine::Instantiate(*effect, &_mainCamera->GetTransform());
        if (engine::Camera* camera = clone->Camera()) {
            camera->CopyFrom(*_mainCamera);
            // It draws only for its own capture.
            camera->Enabled(false);
        }

        EffectView* view = engine::Instantiate(*_prefabEffectView, &_horizontalLayout->GetTransform());
        if (index < 8) {
            const auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::Digit1) + static_cast<int>(index));
            engine::Add<engine::KeyShortcut>(view->GetSceneObject(), {._keys = {key}});
        }
        _effectViews.push_back(view);
        InitializeEffect(clone, view, static_cast<int>(index)).Forget();
    }
    GetSceneObject()->SetActive(true);
}

engine::Task<void> RetouchService::InitializeEffect(engine::Ref<CameraScrenCapture> cameraScrenCapture,
                                                    engine::Ref<EffectView> effectView, int index) {
    // The first waits for the main photo's capture, each next one for the one before.
    const int spacing = std::max(0, _captureSpacingFrames);
    for (int wait = 0; wait < (index + 1) * spacing; ++wait) co_await engine::NextFrame();
    // The clone draws only the frame its capture reads: each preview costs one render of the set.
    auto texture = co_await cameraScrenCapture->CaptureTextureOnceAsync();
    std::shared_ptr<engine::Picture> picture = ShotPicture(std::move(texture));
    // The clone has done its one capture, whatever becomes of the preview.
    engine::Destroy(cameraScrenCapture->GetSceneObject());
    // The preview shows `spacing` frames later: it is first drawn in the frame after the next clone's
    // render, with its blocks encoded meanwhile. A fixed frame, not "once encoded", keeps a seeded
    // run frame for frame the same.
    for (int wait = 0; wait < spacing; ++wait) co_await engine::EndOfFrame();
    // A later start removed this preview before its picture came: nothing to show.
    if (!effectView || effectView->IsMarkedForDestroy()) co_return;

    effectView->GetSceneObject()->SetActive(true);
    const bool isReference = index == _rightSpriteIndex;
    if (isReference) {
        engine::Log(fmt::format("Right index reference is {0} .", index));
        _referenceFrame->SetupReferecne(picture);
        _referenceFrame->GetSceneObject()->SetActive(true);
    }
    effectView->SetView(picture, [this, isReference](EffectView& view) { OnPreviewClicked(view, isReference); });
}

void RetouchService::OnPreviewClicked(EffectView& view, bool isReference) {
    _isRight = isReference;
    _mainImage->Picture(view.Sprite);
    if (_isNeedShowTutorial() && _isRight) SetTutorialState(TutorialState::Done);
}

void RetouchService::OnComplete() {
    GetSceneObject()->SetActive(false);
    _run.Finish(RetouchResult(_mainImage->Picture(), _isRight ? _retouchData.MaxReward() : _retouchData.MinReward()));
}

void RetouchService::SetTutorialState(TutorialState tutorialState) {
    const bool inProgress = tutorialState == TutorialState::InProgress;
    const bool done = tutorialState == TutorialState::Done;

    _completeButton->Interactable(!inProgress);
    if (inProgress) {
        if (engine::Transform* panel = _horizontalLayout->Parent()) panel->SetAsLastSibling();
    } else if (done) {
        _completeButton->GetTransform().SetAsLastSibling();
    }
    for (const engine::Ref<engine::SceneObject>& marker : _doneTutorials) {
        if (marker) marker->SetActive(done);
    }
    for (std::size_t i = 0; i < _effectViews.size(); ++i) {
        const engine::Ref<EffectView>& view = _effectViews[i];
        if (!view) continue;
        view->IsInteractable(!done);
        if (inProgress) {
            if (static_cast<int>(i) == _rightSpriteIndex) view->IsTutorialEnabled(true);
        } else {
            view->IsTutorialEnabled(false);
        }
    }
    for (const engine::Ref<engine::SceneObject>& marker : _inProgressTutorials) {
        if (marker) marker->SetActive(inProgress);
    }
}

}  // namespace Corvane::Covertake
