#pragma once

#include <memory>

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

// The photo as the player retouched it, and the pay.
struct RetouchResult {
    RetouchResult() = default;
    RetouchResult(std::shared_ptr<engine::Picture> sprite, int reward) : Sprite(std::move(sprite)), Reward(reward) {}

    std::shared_ptr<engine::Picture> Sprite;
    int Reward = 0;
};

}  // namespace Corvane::Covertake
