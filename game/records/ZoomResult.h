#pragma once

namespace Corvane::Covertake {

struct ZoomResult {
    ZoomResult() = default;
    explicit ZoomResult(int reward) : Reward(reward) {}
    int Reward = 0;
};

}  // namespace Corvane::Covertake
