#pragma once

namespace Corvane::Covertake {

struct PhotographResult {
    PhotographResult() = default;
    explicit PhotographResult(int reward) : Reward(reward) {}
    int Reward = 0;
};

}  // namespace Corvane::Covertake
