#pragma once
// The heads-up strip shown during a level: level number, money, one icon per stage that has one,
// and at the end of the level a filling bar with a number from 0 to 100 for how well it went.
//
// Contents: the editor-set fields; building the icons; in-progress and passed marks; the
// verdict routine; clearing.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElement.h"

namespace Corvane::Covertake {

class MainView final : public engine::Component {
public:
    // The icon of each stage that has one, in the order they were made.
    using ServiceElements = std::vector<std::pair<engine::Ref<ServiceBase>, engine::Ref<StageElement>>>;
    // The caption of each stage that has one: its name and one-line instruction in the band.
    using StageCaptions = std::vector<std::pair<engine::Ref<ServiceBase>, engine::Ref<engine::SceneObject>>>;

    ENGINE_FIELDS((Required, engine::Ref<StageElement>, _stageElementPrefab),  // an object template
                  (Required, engine::Ref<engine::Transform>, _contentTransform),
                  (Required, engine::Ref<engine::Label>, _levelIndex),
                  (Required, engine::Ref<engine::Label>, _playerMoney),
                  (Required, engine::Ref<engine::SceneObject>, _progressBar),
                  (Required, engine::Ref<engine::Label>, _progressText),
                  (Required, engine::Ref<engine::Image>, _progressImage),
                  (Required, engine::Ref<engine::Image>, _progreesCircleImage),
                  // The one-line reason shown for a moment under the icons when a stage went wrong: the
                  // line's object (shown and hidden) and its label.
                  (Optional, engine::Ref<engine::SceneObject>, _reasonLine),
                  (Optional, engine::Ref<engine::Label>, _reasonText),
                  (Internal, ServiceElements, _services),
                  (Internal, StageCaptions, _captions))

public:

    // Clears the bar, shows "LEVEL n" (levelIndex + 1) and the money, and clones one icon under the
    // content transform for every service with a stage icon, in list order.
    void Initalize(std::span<const engine::Ref<ServiceBase>> services, int levelIndex, int currentMoney);

    // Every icon leaves the in-progress look; then the given stage's icon, if any, takes it. The
    // stage's caption shows and every other caption hides (all of them for none).
    void SetServiceInProgress(const engine::Ref<ServiceBase>& serviceBase);
    // Gives a stage its caption, hidden until the stage is in progress. Captions outlive ClearAll.
    void AddStageCaption(const engine::Ref<ServiceBase>& serviceBase, engine::SceneObject* caption);
    // Sets the passed mark of the stage's icon; a stage without an icon is ignored.
    void SetServicePassed(const engine::Ref<ServiceBase>& serviceBase, bool isPassed);
    // A stage's end: stamps its icon right or wrong at once (StageElement::Stamp) and, for a wrong
    // stage, shows `reason` on the reason line for 2.5 s. A stage without an icon is ignored.
    void StampStage(const engine::Ref<ServiceBase>& serviceBase, bool isRight, std::string reason);
    // Starts the pulse on the stage's icon; a stage without an icon is ignored.
    void SetServiceSuccess(const engine::Ref<ServiceBase>& serviceBase, bool isSuccess);

    // The verdict routine, for the caller to run: hides the passed marks, shows the bar, then per stage
    // with an icon pulses it, waits 0.4 s, adds 0.5 / allStages (and 0.5 x percentage / rightStages
    // when right), shows the total x 100 rounded half to even and fills both images to it, and waits
    // 0.2 s. Stages without an icon are skipped at once. The list is taken by value: the routine
    // outlives the caller's frame.
    engine::Routine SetServicesSuccess(std::vector<std::pair<engine::Ref<ServiceBase>, bool>> values, float percentage,
                                       int rightStages, int allStages);

    // Destroys every icon, hides the bar, shows "0" and empties both fills.
    void ClearAll();

    // The icon made for a stage, or null.
    StageElement* ElementOf(const ServiceBase* serviceBase) const;
    int ElementCount() const { return static_cast<int>(_services.size()); }

protected:
    void OnCreate() override { _services.clear(); }

private:
    engine::Routine HideReasonAfter(float seconds, int shown);

    int _reasonsShown = 0;  // a newer reason's hide replaces an older one's
};

}  // namespace Corvane::Covertake
