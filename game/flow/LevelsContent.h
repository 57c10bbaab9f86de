#pragma once
// The authored levels (content/levels.json) and the left-out level of random levels, read and checked
// at load. Records name poses, backdrops and retouch effects by name; the loader resolves each name
// through the lookups it is given and refuses an unknown one.
//
// levels.json:
//   { "leftOut": <level>, "levels": [ <level>, ... ] }
//   <level>: { "name": "...", "characterSelection": {...}, "zoom": {...}, "photograph": {...},
//              "background": {...}, "retouch": {...}, "text": {...} }
// Every record has "enabled" (true or false), "maxReward" and "minReward"; an enabled record also has:
//   characterSelection  "male", "female" (line-up counts, 0..6 each) and "target" ("male" / "female")
//   zoom                "target": "FullHeight", "Waist" or "Head"
//   photograph          "pose": a pose's state name (poses.json)
//   background          "backdrop": a palette entry's name (backdrops.json)
//   retouch             "effect": an effect's name (the retouch stage's effects)
// Rules, each failure a ContentError naming the file and the entry:
// - at least 12 levels (the level choice never plays the last entry, so 11 are played);
// - every level plays at least one stage;
// - rewards are 0..100000 with maxReward >= minReward, and a left-out record pays maxReward > 0
//   (a left-out stage pays 0, and the verdict counts a stage right when it pays its maxReward);
// - the line-up holds the target gender, and at most six models;
// - "leftOut" leaves out all six stages;
// - given the roster's counts: the roster has both genders (a tutorial line-up opens with a model of
//   the gender not wanted) and no line-up asks for more models of a gender than the roster has.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/records/LevelData.h"

namespace Stagecraft::Common {
class CameraScrenCapture;
}

namespace Corvane::Covertake {

class AnimationData;
class BackgroundModel;

// How names in the levels resolve; each returns an unset handle for an unknown name. `names` lists
// the known names for the error message.
struct LevelNameLookups {
    std::function<engine::Ref<AnimationData>(std::string_view)> pose;
    std::function<engine::Ref<BackgroundModel>(std::string_view)> backdrop;
    std::function<engine::Ref<Stagecraft::Common::CameraScrenCapture>(std::string_view)> effect;
    // The roster's models of each gender; -1 leaves the line-ups unchecked against the roster.
    int rosterMales = -1;
    int rosterFemales = -1;
};

struct LevelsContent {
    static constexpr std::size_t kMinimumLevels = 12;

    std::vector<std::unique_ptr<LevelData>> levels;  // in play order; each named as in the file
    std::unique_ptr<LevelData> leftOut;              // the left-out level of random levels

    std::vector<engine::Ref<LevelData>> Levels() const;
};

LevelsContent LoadLevels(const std::filesystem::path& file, const LevelNameLookups& lookups);

}  // namespace Corvane::Covertake
