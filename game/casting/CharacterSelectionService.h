#pragma once
// CharacterSelectionService: the character selection stage. The level's record names how many male
// and female models the line-up offers and which gender is wanted; the player slides through the
// line-up and confirms one model, which stays on the set for the rest of the level.
//
// Pays MaxReward when the confirmed model has the wanted gender, MinReward otherwise; a record with
// no models completes at once with 0 and one random model standing at the carousel's centre.
// Tutorial runs (the first three plays) put a model of the wrong gender first, keep Complete locked
// until a model of the wanted gender has slid in, and then lock Next and Previous.

#include <memory>
#include <optional>

#include "engine/async/Completion.h"
#include "game/records/StageRun.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "game/casting/CharacterSelectionView.h"
#include "game/casting/CharacterSelector.h"
#include "game/casting/ShootingModelsData.h"
#include "game/records/CharacterSelectionData.h"
#include "game/records/CharacterSelectionResult.h"
#include "game/records/ServiceBase.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class CharacterSelectionService final : public ServiceBase {
    ENGINE_FIELDS_EXTENDING(ServiceBase,
                            (Inherited, std::shared_ptr<engine::Picture>, _standartIcon),
                            (Required, std::shared_ptr<engine::Picture>, _male),
                            (Required, std::shared_ptr<engine::Picture>, _female),
                            (Optional, ShootingModelsData, _shootingModelsData),
                            (Required, engine::Ref<CharacterSelectionView>, _characterSelectionView),
                            (Required, engine::Ref<CharacterSelector>, _characterSelector),
                            (Optional, CharacterSelectionData, _characterSelectionData))

public:
    CharacterSelectionService() : ServiceBase("CharacterSelectionService") {}

    // Stores the level's record.
    void Initiazlie(CharacterSelectionData characterSelectionData);
    // Runs the stage; completes when the player confirms a model (or at once for a record with no
    // models). The confirmed model is at the scene root and belongs to the caller.
    engine::Task<CharacterSelectionResult> SelectCharacter(engine::Ref<engine::Camera> mainCamera);
    // A record offering the whole roster, either gender wanted with even odds, paying 200 and 100.
    CharacterSelectionData GenerateRandomData();
    // Slides to the next (true) or previous model; runs on its own. Bound to the Next and Previous
    // buttons through the view's events.
    void Move(bool isNext);

    // The authored icon while the record offers models, none otherwise.
    std::shared_ptr<engine::Picture> StandartIcon() const override;

    const CharacterSelectionData& Data() const { return _characterSelectionData; }
    // The stage's rule for a confirmed model: right when it is of the gender the record wants.
    bool IsWantedModel(const ShootingModel& model) const { return model.IsMale() == _characterSelectionData.IsTargetMale; }
    const ShootingModelsData& Roster() const { return _shootingModelsData; }
    const engine::Ref<CharacterSelectionView>& View() const { return _characterSelectionView; }
    const engine::Ref<CharacterSelector>& Selector() const { return _characterSelector; }
    // True while a run waits for the player.
    bool IsRunning() const { return _run.IsRunning(); }

protected:
    // Subscribes to the view's events.
    void OnCreate() override;

private:
    const std::shared_ptr<engine::Picture>& _inProgressIcon() const;
    engine::Task<> MoveAsync(bool isNext);
    void OnCompleteClicked();

    StageRun<CharacterSelectionResult> _run;
};

}  // namespace Corvane::Covertake
