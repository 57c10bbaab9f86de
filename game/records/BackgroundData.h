#pragma once

#include "engine/core/Object.h"

namespace Corvane::Covertake {

class BackgroundModel;

// The background stage's record: the right backdrop.
class BackgroundData {
public:
    BackgroundData() = default;
    BackgroundData(int maxReward, int minReward, engine::Ref<BackgroundModel> backgroundModel)
        : _backgroundModel(std::move(backgroundModel)), _minReward(minReward), _maxReward(maxReward), _isEnableService(true) {}

    // A record that leaves the stage out but still names what it would pay: the verdict counts a stage
    // as right when its reward (0 when left out) equals MaxReward, so a left-out record pays above 0.
    static BackgroundData Disabled(int maxReward, int minReward) {
        BackgroundData data;
        data._maxReward = maxReward;
        data._minReward = minReward;
        return data;
    }

    const engine::Ref<class BackgroundModel>& BackgroundModel() const { return _backgroundModel; }
    bool IsEnableService() const { return _isEnableService; }
    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }

private:
    // Authored records set every field; these values only fill a default-made record.
    engine::Ref<class BackgroundModel> _backgroundModel;
    int _minReward = 0;
    int _maxReward = 0;
    bool _isEnableService = false;
};

}  // namespace Corvane::Covertake
