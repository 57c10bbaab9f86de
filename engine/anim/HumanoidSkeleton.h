#pragma once
// The mannequin skeleton: nineteen joints in a fixed order, each a child of the one named as its
// parent. The pelvis is the root. Names are what clips and content use to address joints.
//
// Axes of every joint at rest: the model faces +Z, +X is its right, +Y is up (the engine's axes).
// Arms and legs hang straight down at rest. Useful rotations (Euler degrees, relative to rest):
//   upper arm out sideways   right +Z, left -Z (90 = horizontal, 170 = overhead)
//   upper arm forward        -X (90 = pointing ahead)        elbow bend    lower arm -X
//   upper leg forward        -X                              knee bend     lower leg +X
//   turn (spine, chest, head, pelvis)  +Y turns the front toward the model's right
//   lean forward (spine, chest)        +X                    side lean     right -Z, left +Z

#include <array>
#include <string_view>

namespace engine {

enum class HumanoidJoint : int {
    Pelvis, Spine, Chest, Neck, Head,
    ShoulderL, UpperArmL, LowerArmL, HandL,
    ShoulderR, UpperArmR, LowerArmR, HandR,
    UpperLegL, LowerLegL, FootL,
    UpperLegR, LowerLegR, FootR,
};

inline constexpr int kHumanoidJointCount = 19;

struct HumanoidJointInfo {
    std::string_view name;
    HumanoidJoint parent;  // the pelvis names itself
};

inline constexpr std::array<HumanoidJointInfo, kHumanoidJointCount> kHumanoidJoints{{
    {"pelvis", HumanoidJoint::Pelvis},
    {"spine", HumanoidJoint::Pelvis},
    {"chest", HumanoidJoint::Spine},
    {"neck", HumanoidJoint::Chest},
    {"head", HumanoidJoint::Neck},
    {"shoulderL", HumanoidJoint::Chest},
    {"upperArmL", HumanoidJoint::ShoulderL},
    {"lowerArmL", HumanoidJoint::UpperArmL},
    {"handL", HumanoidJoint::LowerArmL},
    {"shoulderR", HumanoidJoint::Chest},
    {"upperArmR", HumanoidJoint::ShoulderR},
    {"lowerArmR", HumanoidJoint::UpperArmR},
    {"handR", HumanoidJoint::LowerArmR},
    {"upperLegL", HumanoidJoint::Pelvis},
    {"lowerLegL", HumanoidJoint::UpperLegL},
    {"footL", HumanoidJoint::LowerLegL},
    {"upperLegR", HumanoidJoint::Pelvis},
    {"lowerLegR", HumanoidJoint::UpperLegR},
    {"footR", HumanoidJoint::LowerLegR},
}};

constexpr std::string_view JointName(HumanoidJoint joint) { return kHumanoidJoints[static_cast<int>(joint)].name; }

// The joint of that name, or -1.
constexpr int FindHumanoidJoint(std::string_view name) {
    for (int i = 0; i < kHumanoidJointCount; ++i) {
        if (kHumanoidJoints[i].name == name) return i;
    }
    return -1;
}

}  // namespace engine
