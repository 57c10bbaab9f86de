#pragma once
// RetouchService: the retouch stage. The photo as taken is shown large; beside it a row of previews,
// each the same photo seen through one of the game's effect cameras, and the reference frame with the
// look the level asks for. Tapping a preview puts its look on the big photo; the complete button ends
// the stage and pays MaxReward when the last tapped preview is the level's effect, MinReward otherwise.
//
// Each effect is an object template carrying a camera with its post effect and a CameraScrenCapture.
// A start clones every template under the main camera, gives the clone the main camera's settings,
// captures one picture through it and destroys it again.
//
// The effect captures start one after another, _captureSpacingFrames apart (the preview of effect
// i shows about i x spacing frames after the first); a clone's camera is off until the second frame
// of its capture, the one whose image the capture reads.
//
// A disabled record shows nothing and completes one capture later with the main camera's picture
// and reward 0. An enabled start clears the earlier choice (a stage where nothing is tapped pays
// MinReward, never by a tap of an earlier level) and destroys the previews of the earlier start.

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Completion.h"
#include "game/records/StageRun.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/MainCamera.h"
#include "game/studio/ReferenceFrame.h"
#include "game/finishing/EffectView.h"
#include "game/records/RetouchData.h"
#include "game/records/RetouchResult.h"
#include "game/records/ServiceBase.h"
#include "game/records/TutorialState.h"

namespace Corvane::Covertake {

class RetouchService final : public ServiceBase {
    using EffectList = std::vector<engine::Ref<Stagecraft::Common::CameraScrenCapture>>;
    using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;
    using ViewList = std::vector<engine::Ref<EffectView>>;
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Optional, ObjectList, _doneTutorials),        // point at the complete button
                            (Optional, ObjectList, _inProgressTutorials),  // while the right look is sought
                            (Required, engine::Ref<ReferenceFrame>, _referenceFrame),
                            (Required, engine::Ref<EffectView>, _prefabEffectView),
                            (Required, engine::Ref<engine::RectTransform>, _horizontalLayout),
                            (Required, engine::Ref<engine::Button>, _completeButton),
                            (Required, engine::Ref<engine::Image>, _mainImage),
                            (Optional, EffectList, _prefabEffects),  // the looks on offer, in preview order
                            // Behind the screen: the photo as a blurred, dimmed still once it is taken.
                            (Optional, engine::Ref<engine::Image>, _setStill),
                            // Frames between the starts of two effect captures, so a stage start does not
                            // draw and compress every effect in one frame (0: all at once).
                            (Optional, int, _captureSpacingFrames, 2),
                            (Internal, engine::Ref<engine::Camera>, _mainCamera),
                            (Internal, ViewList, _effectViews))

public:
    RetouchService() : ServiceBase("RetouchService") {}

    void Initialize(RetouchData retouchData);
    engine::Task<RetouchResult> StartRetouch(engine::Ref<MainCamera> mainCamera);
    // A record for a random level: one of the effects on offer, paying 100 / 200. Throws
    // std::out_of_range when there is no effect.
    RetouchData GenerateRandomData();
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    // ---- For the composition root, tests and the autoplay bot --------------------------------------
    const std::vector<engine::Ref<EffectView>>& EffectViews() const { return _effectViews; }
    const EffectList& PrefabEffects() const { return _prefabEffects; }
    int RightSpriteIndex() const { return _rightSpriteIndex; }
    bool IsRight() const { return _isRight; }
    const RetouchData& Data() const { return _retouchData; }

private:
    engine::Task<void> CamptureScreenShot(engine::Ref<MainCamera> mainCamera, engine::Completion<RetouchResult> source);
    engine::Task<std::shared_ptr<engine::Picture>> InitializeFromMainCamera(engine::Ref<MainCamera> mainCamera);
    void RemoveEffectObjects();
    void UpdateEffects(const EffectList& effectsCamera);
    engine::Task<void> InitializeEffect(engine::Ref<Stagecraft::Common::CameraScrenCapture> cameraScrenCapture,
                                        engine::Ref<EffectView> effectView, int index);
    void SetTutorialState(TutorialState tutorialState);
    void OnPreviewClicked(EffectView& view, bool isReference);
    void OnComplete();

    RetouchData _retouchData;
    int _rightSpriteIndex = 0;
    bool _isRight = false;
    StageRun<RetouchResult> _run;
};

}  // namespace Corvane::Covertake
