#pragma once
// PostEffectLooks: named post-effect setups ("looks") read from a content file such as
// content/looks.json. The post effect itself (engine/render/PostEffect.h) knows no names.
//
// File format:
//   { "looks": [
//       { "name": "Warm Film",              unique within the file
//         "grading": { "temperature": 0.7, "lift": [0.05, 0.03, 0] },   optional, see below
//         "cube": "looks/film.cube",        optional, instead of "grading": a .cube table, relative to
//                                           the folder of the looks file
//         "posterize": 5,                   optional: levels per channel, 0 (off) or 2 .. 255
//         "vignette": 0.2,                  optional: 0 .. 1
//         "grain": 0.05 } ] }               optional: 0 .. 1
// Grading members, each optional with ColorGrading's default: exposure (-4 .. 4 stops), temperature
// and tint (-1 .. 1), contrast and saturation (0 .. 4), lift ([-1 .. 1] x 3), gamma ([0.1 .. 10] x 3),
// gain ([0 .. 4] x 3), toneColor ([0 .. 1] x 3), toneAmount (0 .. 1).
//
// Loading throws ContentError naming the file and the look: an empty list, a look without a name or
// with a name an earlier look has, an unknown member (a misspelt field would otherwise do nothing), a
// value out of its range, both "grading" and "cube", a cube file that cannot be read or parsed.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PostEffect.h"

namespace engine {

struct PostEffectLook {
    std::string name;
    PostEffect::Setup setup;  // a cube file is given as a full path
};

// Reads and checks the file. Throws ContentError.
std::vector<PostEffectLook> LoadPostEffectLooks(const std::filesystem::path& file);
// Checks already read text; `fileName` names it in errors, cube files are looked up in `folder`.
std::vector<PostEffectLook> ParsePostEffectLooks(std::string_view jsonText, std::string_view fileName,
                                                 const std::filesystem::path& folder);

// The look of that name, or null. The pointer is valid while `looks` is.
const PostEffectLook* FindLook(std::span<const PostEffectLook> looks, std::string_view name);

}  // namespace engine
