#pragma once
// ClipLibrary: named looping clips (the states of a mannequin's controller), read from the "states"
// list of a content file. Other members of the same file belong to other readers and are left alone.
//
// File format:
//   {
//     "states": [                          every state a controller holds, its default one included
//       { "name": "ArmsUp",                the state's name, which is also its trigger's name
//         "length": 2.4,                   seconds per loop (above 0, at most 600)
//         "keys": [                        keyframes, at loop fractions in [0, 1)
//           { "time": 0.5,
//             "joints": { "upperArmL": [0, 0, -165], ... },   Euler degrees, relative to rest
//             "root": [0, 0.1, 0] }        optional: offset of the pelvis in hip heights
//         ] } ]
//   }
// Joint names are those of HumanoidSkeleton.h. Every key is a whole pose: a joint (or the root) that
// some key of the state moves but this key leaves out is at rest at this key's time.
//
// Loading checks every rule and throws ContentError naming the file and the entry: a state without a
// name or a positive length, a repeated state name, a key time outside [0, 1) or repeated, an unknown
// joint, angles that are not three finite numbers.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct ClipLibrary {
    std::vector<std::shared_ptr<const AnimationClip>> clips;  // in file order

    // The clip of that name, or null.
    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
};

// Reads and checks the file. Throws ContentError.
ClipLibrary LoadClipLibrary(const std::filesystem::path& file);
// Checks already read text; `fileName` names it in errors.
ClipLibrary ParseClipLibrary(std::string_view jsonText, std::string_view fileName);
// Checks the "states" member of an already parsed file, for a loader that reads more of it.
ClipLibrary ReadClipLibrary(const nlohmann::json& root, std::string_view fileName);

}  // namespace engine
