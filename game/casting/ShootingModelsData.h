#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/studio/ShootingModel.h"

namespace Corvane::Covertake {

// The roster: every model template of the game, in authored order. It hands out line-ups of
// templates drawn with the engine's shared random generator; it never instantiates anything and never
// changes. Returned lists are new and belong to the caller; they refer to the roster's templates.
class ShootingModelsData {
public:
    ShootingModelsData() = default;
    explicit ShootingModelsData(std::vector<engine::Ref<ShootingModel>> shootingModels)
        : _shootingModels(std::move(shootingModels)) {}

    const std::vector<engine::Ref<ShootingModel>>& AllModels() const { return _shootingModels; }

    // maleCount male models in random order, then femaleCount female ones, none twice. A count above
    // what the roster has stops at the roster's end; zero or negative counts draw nothing.
    std::vector<engine::Ref<ShootingModel>> GetRandomizedModels(int maleCount, int femaleCount) const;
    // The roster's first model of the given gender first, then the remaining male draws, then the
    // remaining female draws. Throws std::out_of_range when the roster has no model of that gender.
    std::vector<engine::Ref<ShootingModel>> GetRandomidedModelsForceFirstCharacter(int maleCount, int femaleCount,
                                                                                   bool isMale) const;
    // Any model, each equally likely. Throws std::out_of_range on an empty roster.
    engine::Ref<ShootingModel> GetRandomizedModel() const;

private:
    std::vector<engine::Ref<ShootingModel>> _shootingModels;
};

}  // namespace Corvane::Covertake
