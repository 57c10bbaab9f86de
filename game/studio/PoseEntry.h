#pragma once
// PoseEntry: a pose a level can ask the player to catch, as content/poses.json lists it beside the
// states (engine::ClipLibrary) that play it.
//
// File format (the "poses" member; "states" is the clip library's):
//   "poses": [
//     { "state": "ArmsUp",               the state that holds the pose
//       "picture": "poses/ArmsUp.png",   a picture of the key pose, relative to the content folder
//       "windows": [ { "start": 40, "end": 60 } ] } ]     percent of the loop, bounds included
// The centre of a pose's first window is its key pose.
//
// Reading throws engine::ContentError naming the file and the entry: a pose that names no state
// (missing, or not among the clips), a second pose of one state, a pose without a picture or without
// windows, a window whose start is above its end or that leaves 0..100.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/ClipLibrary.h"
#include "game/studio/Diapasone.h"

namespace Corvane::Covertake {

struct PoseEntry {
    std::string state;
    std::string picture;  // relative to the content folder
    std::vector<Diapasone> windows;

    // The loop fraction (0..1) of the key pose: the centre of the first window (an entry read from a
    // file always has one).
    float KeyPoseTime() const {
        return 0.005f * static_cast<float>(windows.front().StartValue() + windows.front().EndValue());
    }
};

// Checks the "poses" member of the parsed file against the clips it names.
std::vector<PoseEntry> ReadPoseEntries(const nlohmann::json& root, std::string_view fileName,
                                       const engine::ClipLibrary& clips);
// The same from the file's text.
std::vector<PoseEntry> ParsePoseEntries(std::string_view jsonText, std::string_view fileName,
                                        const engine::ClipLibrary& clips);
// The same from the file.
std::vector<PoseEntry> LoadPoseEntries(const std::filesystem::path& file, const engine::ClipLibrary& clips);

}  // namespace Corvane::Covertake
