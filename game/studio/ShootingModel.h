#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/studio/AnimationData.h"

namespace Corvane::Covertake {

// A model on the set that strikes poses. Each pose is a looping state of the model's animation
// controller; PlayAnimations loops the pose until the player taps and reports whether the tap caught
// the pose inside one of its windows.
class ShootingModel : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::AnimationController>, _animator),
                  (Optional, bool, _isMale, true))

public:
    bool IsMale() const { return _isMale; }
    const engine::Ref<engine::AnimationController>& Animator() const { return _animator; }

    // The shutter press of this frame (from the photograph screen's tap-anywhere area).
    void Tap();

    // Plays `targetAnimation` until Tap() is called, then yields once whether
    // the tap caught the pose (MatchCheck against the sample taken on the step before the tap) and
    // ends. Every other step yields no value (resume next frame). The pose's trigger is set again each
    // time its loop passes 90 percent, so it repeats for as long as nobody taps.
    // With `doneTutorials`, every frame the markers are shown exactly while the last sample lies in a
    // window of the pose, and playback then runs at half of `speedCoef`. `allAnimations` takes no part
    // in the cycle. The controller keeps its last speed when the routine ends; the caller stops it.
    engine::Routine PlayAnimations(engine::Ref<AnimationData> targetAnimation,
                                   std::vector<engine::Ref<AnimationData>> allAnimations,
                                   std::optional<std::vector<engine::Ref<engine::SceneObject>>> doneTutorials,
                                   float speedCoef);

    // True when `currentAnim` is the same asset as `targetAnim` and the fractional part of the
    // sample's normalised time lies in one of targetAnim's windows. The sample's state is not compared.
    bool MatchCheck(const engine::Ref<AnimationData>& targetAnim, const engine::Ref<AnimationData>& currentAnim,
                    const engine::StateSample& animatorStateInfo) const;

    // Turns the model to face `target`'s position while staying upright (pitch 0).
    void LookAtWithoutX(const engine::Transform& target);
    // Plays the state named `animName` on layer 0 from `normalizedtime` (applied at the next animation
    // evaluation, so freezing it in the same frame shows exactly that pose).
    void SetAnimationNormalizeTime(std::string_view animName, float normalizedtime);
    // Freezes the model in its current pose (playback speed 0).
    void StopAnimation();

private:
    void TutorialFeedback(const engine::Ref<AnimationData>& targetAnimation, const engine::Ref<AnimationData>& current,
                          const engine::StateSample& sample,
                          const std::optional<std::vector<engine::Ref<engine::SceneObject>>>& doneTutorials,
                          float speedCoef);
    bool Tapped() const;

    int _tappedFrame = -1;
};

}  // namespace Corvane::Covertake
