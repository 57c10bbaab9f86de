#include "game/casting/ShootingModelsData.h"

#include <stdexcept>

#include "engine/platform/Random.h"

namespace Corvane::Covertake {
namespace {

using ModelList = std::vector<engine::Ref<ShootingModel>>;

struct Pools {
    ModelList male;
    ModelList female;
};

Pools BuildPools(const ModelList& models) {
    Pools pools;
    for (const auto& model : models) (model->IsMale() ? pools.male : pools.female).push_back(model);
    return pools;
}

// Moves `count` random models of the pool to the line-up, stopping early when the pool runs out.
void Draw(ModelList& pool, int count, ModelList& lineUp) {
    for (int i = 0; i < count; ++i) {
        if (pool.empty()) return;
        const int k = engine::Random::Range(0, static_cast<int>(pool.size()));
        lineUp.push_back(pool[k]);
        pool.erase(pool.begin() + k);
    }
}

}  // namespace

ModelList ShootingModelsData::GetRandomizedModels(int maleCount, int femaleCount) const {
    Pools pools = BuildPools(_shootingModels);
    ModelList lineUp;
    Draw(pools.male, maleCount, lineUp);
    Draw(pools.female, femaleCount, lineUp);
    return lineUp;
}

ModelList ShootingModelsData::GetRandomidedModelsForceFirstCharacter(int maleCount, int femaleCount,
                                                                     bool isMale) const {
    Pools pools = BuildPools(_shootingModels);
    ModelList& forcedPool = isMale ? pools.male : pools.female;
    if (forcedPool.empty()) {
        throw std::out_of_range(std::string("GetRandomidedModelsForceFirstCharacter: the roster has no ") +
                                (isMale ? "male" : "female") + " model to put first");
    }
    ModelList lineUp{forcedPool.front()};
    forcedPool.erase(forcedPool.begin());
    Draw(pools.male, isMale ? maleCount - 1 : maleCount, lineUp);
    Draw(pools.female, isMale ? femaleCount : femaleCount - 1, lineUp);
    return lineUp;
}

engine::Ref<ShootingModel> ShootingModelsData::GetRandomizedModel() const {
    const int count = static_cast<int>(_shootingModels.size());
    const int index = engine::Random::Range(0, count);
    if (index < 0 || index >= count) {
        throw std::out_of_range("GetRandomizedModel: index " + std::to_string(index) + " is outside a roster of " +
                                std::to_string(count) + " models");
    }
    return _shootingModels[index];
}

}  // namespace Corvane::Covertake
