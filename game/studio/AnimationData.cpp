#include "game/studio/AnimationData.h"

#include "engine/render/Picture.h"

namespace Corvane::Covertake {

AnimationData::AnimationData(std::string transitionTriggerName, std::vector<Diapasone> diapasones,
                             std::shared_ptr<engine::Picture> icon)
    : _transitionTriggerName(std::move(transitionTriggerName)), _icon(std::move(icon)), _diapasones(std::move(diapasones)) {}

AnimationData::~AnimationData() = default;

bool AnimationData::IsMatch(float percentage) const {
    const float percent = percentage * 100.0f;
    for (const Diapasone& window : _diapasones) {
        if (window.IsInside(percent)) return true;
    }
    return false;
}

}  // namespace Corvane::Covertake
