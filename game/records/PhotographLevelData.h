#pragma once

#include "engine/core/Object.h"

namespace Corvane::Covertake {

class AnimationData;

// The photograph stage's record: the pose the photo must catch. The stage takes place when the pose
// is set; a reference to a destroyed pose asset counts as unset.
class PhotographLevelData {
public:
    PhotographLevelData() = default;
    PhotographLevelData(int maxReward, int minReward, engine::Ref<AnimationData> animationData)
        : _animationData(std::move(animationData)), _minReward(minReward), _maxReward(maxReward) {}

    const engine::Ref<class AnimationData>& AnimationData() const { return _animationData; }
    int MinReward() const { return _minReward; }
    int MaxReward() const { return _maxReward; }

private:
    engine::Ref<class AnimationData> _animationData;
    int _minReward = 100;
    int _maxReward = 200;
};

}  // namespace Corvane::Covertake
