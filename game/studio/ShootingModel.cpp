#include "game/studio/ShootingModel.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Time.h"

namespace Corvane::Covertake {
namespace {

constexpr float kLoopEnd = 0.9f;

}  // namespace

void ShootingModel::Tap() { _tappedFrame = engine::Time::FrameCount(); }

// Taps come in the update phase; the posing routine reads them in the same frame's routine phase.
bool ShootingModel::Tapped() const { return _tappedFrame == engine::Time::FrameCount(); }

engine::Routine ShootingModel::PlayAnimations(
    engine::Ref<AnimationData> targetAnimation, std::vector<engine::Ref<AnimationData>> allAnimations,
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> doneTutorials, float speedCoef) {
    // Set-up.
    _animator->Speed(speedCoef);
    const std::vector<engine::Ref<AnimationData>> possibleAnimations{targetAnimation};
    std::size_t index = 0;
    engine::Ref<AnimationData> current = possibleAnimations[index];
    engine::StateSample s = _animator->CurrentStateSample(0);
    std::int32_t prevHash = 0;

    for (;;) {
        // Head.
        if (Tapped()) {
            TutorialFeedback(targetAnimation, current, s, doneTutorials, speedCoef);
            co_yield MatchCheck(targetAnimation, current, s);
            co_return;
        }
        s = _animator->CurrentStateSample(0);
        current = possibleAnimations[index];
        _animator->SetTrigger(current->TransitionTriggerName());

        // Wait for the state change, then for the loop's end; every waiting frame does the same.
        bool stateChanged = false;
        while (!(stateChanged = stateChanged || s.fullPathHash != prevHash) ||
               std::fmod(s.normalizedTime, 1.0f) < kLoopEnd) {
            TutorialFeedback(targetAnimation, current, s, doneTutorials, speedCoef);
            if (Tapped()) {
                co_yield MatchCheck(targetAnimation, current, s);
                co_return;
            }
            s = _animator->CurrentStateSample(0);
            co_yield nullptr;
        }
        prevHash = s.fullPathHash;
        index = (index + 1) % possibleAnimations.size();
    }
}

void ShootingModel::TutorialFeedback(const engine::Ref<AnimationData>& targetAnimation,
                                     const engine::Ref<AnimationData>& current, const engine::StateSample& sample,
                                     const std::optional<std::vector<engine::Ref<engine::SceneObject>>>& doneTutorials,
                                     float speedCoef) {
    if (!doneTutorials) return;
    const bool match = MatchCheck(targetAnimation, current, sample);
    for (const engine::Ref<engine::SceneObject>& marker : *doneTutorials) marker->SetActive(match);
    _animator->Speed(match ? speedCoef * 0.5f : speedCoef);
}

bool ShootingModel::MatchCheck(const engine::Ref<AnimationData>& targetAnim, const engine::Ref<AnimationData>& currentAnim,
                               const engine::StateSample& animatorStateInfo) const {
    if (!(currentAnim == targetAnim)) return false;
    return targetAnim->IsMatch(std::fmod(animatorStateInfo.normalizedTime, 1.0f));
}

void ShootingModel::LookAtWithoutX(const engine::Transform& target) {
    engine::Transform& self = GetTransform();
    self.Rotation(engine::LookRotation(target.Position() - self.Position()));
    const glm::vec3 euler = engine::EulerAngles(self.Rotation());
    self.Rotation(engine::Euler(0.0f, euler.y, euler.z));
}

void ShootingModel::SetAnimationNormalizeTime(std::string_view animName, float normalizedtime) {
    _animator->Play(animName, 0, normalizedtime);
}

void ShootingModel::StopAnimation() { _animator->Speed(0.0f); }

}  // namespace Corvane::Covertake
