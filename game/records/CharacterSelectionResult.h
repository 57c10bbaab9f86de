#pragma once

#include "engine/core/Object.h"

namespace Corvane::Covertake {

class ShootingModel;

// What character selection hands back: the pay and the model now standing on the set.
struct CharacterSelectionResult {
    CharacterSelectionResult() = default;
    CharacterSelectionResult(int reward, engine::Ref<ShootingModel> selectedModel)
        : Reward(reward), SelectedModel(std::move(selectedModel)) {}

    int Reward = 0;
    engine::Ref<ShootingModel> SelectedModel;
};

}  // namespace Corvane::Covertake
