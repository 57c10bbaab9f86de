#pragma once

namespace Corvane::Covertake {

class BackgroundResult {
public:
    BackgroundResult() = default;
    explicit BackgroundResult(int reward) : _reward(reward) {}
    int Reward() const { return _reward; }

private:
    int _reward = 0;
};

}  // namespace Corvane::Covertake
