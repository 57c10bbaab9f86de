#pragma once
// AnimationClip: one looping motion, keyed as joint rotations at normalised times.
//
// A clip has a length in seconds and channels, one per joint it moves. A channel's keys sit at loop
// fractions in [0, 1) and hold a rotation as Euler angles in degrees (the engine's Euler order),
// relative to the joint's rest rotation. One optional channel offsets the skeleton's root (a jump).
// Between keys each angle follows a cubic curve through its neighbours that flattens at every turning
// point, so a key pose is held softly rather than passed through, and nothing overshoots a key. The
// loop wraps from the last key to the first one with the same curve, so it repeats without a pop.
// A joint the clip has no channel for stays at its rest rotation.
//
// Clips are immutable once built and shared between controllers (std::shared_ptr<const AnimationClip>).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct ClipKey {
    float time = 0.0f;  // loop fraction in [0, 1)
    glm::vec3 value{0.0f};
};

struct ClipChannel {
    std::string joint;
    std::vector<ClipKey> keys;  // sorted by time, no two at the same time
};

class AnimationClip {
public:
    // Throws std::invalid_argument when the name is empty or the length is not above zero.
    AnimationClip(std::string name, float lengthSeconds);

    // ---- Building ------------------------------------------------------------------------------
    // Adds a key to the joint's channel (made on first use). Keys may come in any order. Throws
    // std::invalid_argument when the time is outside [0, 1) or the joint already has a key there.
    void AddRotationKey(std::string_view joint, float time, glm::vec3 eulerDegrees);
    // Adds a key to the root offset channel (in the root's parent space, in units the controller
    // scales; see AnimationController::Setup::rootOffsetScale). Same rules.
    void AddRootOffsetKey(float time, glm::vec3 offset);

    // ---- Reading -------------------------------------------------------------------------------
    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    const std::vector<ClipChannel>& Channels() const { return _channels; }
    // Index of the joint's channel, or -1.
    int FindChannel(std::string_view joint) const;
    bool HasRootOffset() const { return !_rootOffset.empty(); }

    // ---- Sampling ------------------------------------------------------------------------------
    // `loopTime` is a normalised time; only its fractional part matters (2.25 samples like 0.25).
    glm::vec3 SampleEuler(int channel, double loopTime) const;
    glm::quat SampleRotation(int channel, double loopTime) const;
    glm::vec3 SampleRootOffset(double loopTime) const;  // zero without a root channel

private:
    std::string _name;
    float _length;
    std::vector<ClipChannel> _channels;
    std::vector<ClipKey> _rootOffset;
};

// The cyclic interpolation used by every channel: the value at loop fraction frac(loopTime) of keys
// sorted by time in [0, 1). No keys give zero; one key gives its value.
glm::vec3 SampleLoop(std::span<const ClipKey> keys, double loopTime);

}  // namespace engine
