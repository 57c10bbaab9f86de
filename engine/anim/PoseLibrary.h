#pragma once
// PoseLibrary: the mannequins' motions and the poses built on them, loaded from content/poses.json.
//
// File format:
//   {
//     "states": [                          every state a mannequin's controller holds, "Idle" included
//       { "name": "ArmsUp",                the state's name, which is also its trigger's name
//         "length": 2.4,                   seconds per loop
//         "keys": [                        keyframes, at loop fractions in [0, 1)
//           { "time": 0.5,
//             "joints": { "upperArmL": [0, 0, -165], ... },   Euler degrees, relative to rest
//             "root": [0, 0.1, 0] }        optional: offset of the pelvis in hip heights
//         ] } ],
//     "poses": [                           the poses a level can ask the player to catch
//       { "state": "ArmsUp",               the state that holds the pose
//         "picture": "poses/ArmsUp.png",   a picture of the key pose, relative to the content folder
//         "windows": [ { "start": 40, "end": 60 } ] } ]     percent of the loop, bounds included
//   }
// Joint names are those of HumanoidSkeleton.h. Every key is a whole pose: a joint (or the root) that
// some key of the state moves but this key leaves out is at rest at this key's time. The centre of a
// pose's first window is its key pose.
//
// Loading checks every rule and throws ContentError naming the file and the entry: a state without a
// name or a positive length, a repeated state name, a key time outside [0, 1) or repeated, an unknown
// joint, a pose that names no state (missing, or not among the states), a pose without windows, a
// window whose start is above its end or outside 0..100, a pose without a picture.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct PoseWindow {
    int start = 0;  // percent of the loop
    int end = 0;
};

struct PoseEntry {
    std::string state;
    std::string picture;  // relative to the content folder
    std::vector<PoseWindow> windows;
};

struct PoseLibrary {
    std::vector<std::shared_ptr<const AnimationClip>> states;
    std::vector<PoseEntry> poses;

    // The state's clip, or null.
    std::shared_ptr<const AnimationClip> FindState(std::string_view name) const;
};

// Reads and checks the file. Throws ContentError.
PoseLibrary LoadPoseLibrary(const std::filesystem::path& file);
// Checks already read text; `fileName` names it in errors.
PoseLibrary ParsePoseLibrary(std::string_view jsonText, std::string_view fileName);

}  // namespace engine
