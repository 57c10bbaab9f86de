#pragma once
// The finishing stages' content: the retouch effects (content/effects.json, naming looks of
// content/looks.json) and the cover texts (content/cover-texts.json, drawn into pictures at load).
//
// effects.json, the effects in preview order:
//   { "looks": "looks.json",                      the looks file, relative to this file's folder
//     "effects": [ { "name": "Warm Film",         unique; levels name effects by it
//                    "look": "Warm Film" } ] }    a look of the looks file
// At least one effect. An effect template is a camera carrying a PostEffect with its look and a
// CameraScrenCapture; the retouch stage clones it under the main camera for one capture.
//
// cover-texts.json:
//   { "title":    { "font": "GFSDidot.otf", "size": 150, ... },   the style of each kind (below)
//     "subtitle": { "font": "BebasNeue-Bold.otf", "size": 60, ... },
//     "titles":    [ "VELOURA", ... ],             at least 2; a line may also be { "text", "color" }
//     "subtitles": [ "SUMMER\nSKIN SECRETS", ... ], at least 4, in offer order
//     "titlePosition": [0.5, 0.88],                where the automatic cover puts its title, and
//     "placeholders": [[0.27, 0.62], ...] }        its subtitles (at least 4): fractions of the cover
// A style: "font" (a file name, looked up in the engine's font folders, then under the system's font
// folder), "size" (pixels, 8 .. 400), optional "color" ([r, g, b] 0..1), "tracking" (-40 .. 200),
// "lineSpacing" (0.5 .. 3), "outline" (width in pixels, 0 .. 20, dark), "shadow" (opacity 0 .. 1).
//
// Loading throws engine::ContentError naming the file and the entry (an unknown member, a value out
// of range, too few entries, a repeated name, a look or font that cannot be found).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/PostEffectLooks.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextPicture.h"
#include "game/studio/CameraScrenCapture.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

struct EffectDefinition {
    std::string name;
    engine::PostEffectLook look;
};

// Reads and checks effects.json (and the looks file it names).
std::vector<EffectDefinition> LoadEffects(const std::filesystem::path& file);
std::vector<EffectDefinition> ParseEffects(std::string_view jsonText, std::string_view fileName,
                                           const std::filesystem::path& folder);

// One template per effect in `templates`, in the given order: a camera object named after the effect
// with its PostEffect and CameraScrenCapture.
std::vector<engine::Ref<Stagecraft::Common::CameraScrenCapture>> BuildEffectTemplates(
    engine::Scene& templates, const std::vector<EffectDefinition>& effects);

struct CoverLine {
    std::string text;
    std::shared_ptr<engine::Picture> picture;
};

struct CoverTexts {
    std::vector<CoverLine> titles;
    std::vector<CoverLine> subtitles;
    glm::vec2 titlePosition{0.5f, 0.88f};
    std::vector<glm::vec2> placeholders;

    std::vector<std::shared_ptr<engine::Picture>> TitlePictures() const;
    std::vector<std::shared_ptr<engine::Picture>> SubtitlePictures() const;
};

// Reads and checks cover-texts.json and draws every line into its picture.
CoverTexts LoadCoverTexts(const std::filesystem::path& file);
CoverTexts ParseCoverTexts(std::string_view jsonText, std::string_view fileName);

// The same in two steps, so that the reading and drawing (pure CPU work, the lines drawn at once on the
// loading threads) may run on a loading thread while the main thread builds other screens:
// DrawCoverTexts reads, checks and draws, throwing the errors LoadCoverTexts throws, and makes no engine
// object; MakeCoverTexts makes the pictures on the main thread.
struct DrawnCoverTexts {
    struct Line {
        std::string text;
        engine::TextPixels pixels;
    };
    std::vector<Line> titles;
    std::vector<Line> subtitles;
    glm::vec2 titlePosition{0.5f, 0.88f};
    std::vector<glm::vec2> placeholders;
};
DrawnCoverTexts DrawCoverTexts(const std::filesystem::path& file);
DrawnCoverTexts DrawCoverTexts(std::string_view jsonText, std::string_view fileName);
CoverTexts MakeCoverTexts(DrawnCoverTexts drawn);

// The full path of a font file: the engine's font folders first, then anywhere under the system's
// font folder. Throws engine::ContentError naming `fileName` and the places searched.
std::filesystem::path FindFontFile(std::string_view fileName);

}  // namespace Corvane::Covertake
