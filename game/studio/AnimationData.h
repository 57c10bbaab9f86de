#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/studio/Diapasone.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

// A pose: the controller trigger (and state) that plays it, a picture of it, and the windows of its
// loop in which it counts as caught. A data asset: it lives as long as the content that loaded it,
// and an engine::Ref to it tests false once that content is gone.
class AnimationData : public engine::Object {
public:
    AnimationData() = default;
    AnimationData(std::string transitionTriggerName, std::vector<Diapasone> diapasones,
                  std::shared_ptr<engine::Picture> icon = nullptr);
    ~AnimationData() override;

    const std::string& TransitionTriggerName() const { return _transitionTriggerName; }
    // The pose's picture; the game itself never shows it. May be null.
    const std::shared_ptr<engine::Picture>& Icon() const { return _icon; }
    std::span<const Diapasone> Diapasones() const { return _diapasones; }

    // True when percentage x 100 lies inside one of the windows (walked in list order); false for no
    // windows. `percentage` is a fraction of one loop, 0 to 1.
    bool IsMatch(float percentage) const;

    // The content loader sets the picture once it is loaded.
    void SetIcon(std::shared_ptr<engine::Picture> icon) { _icon = std::move(icon); }

private:
    std::string _transitionTriggerName;
    std::shared_ptr<engine::Picture> _icon;
    std::vector<Diapasone> _diapasones;
};

}  // namespace Corvane::Covertake
