#pragma once
// Roster: the looks of a list of mannequins, loaded from a content file (content/roster.json).
//
// File format:
//   { "models": [
//       { "name": "Leo",
//         "gender": "male",              "male" or "female": the body's shape
//         "height": 1.86,                metres, 1.40 .. 2.10
//         "build": 1.1,                  breadth of shoulders, chest and limbs, 0.8 .. 1.3 (1 = average)
//         "legs": 1.0,                   leg length against the body, 0.9 .. 1.1 (optional, 1)
//         "skin": "#c68642",
//         "hair": { "style": "quiff", "color": "#2b1b10",
//                   "beard": "stubble" },       none | stubble | full (optional, none)
//         "outfit": { "top": "#3050c0", "bottom": "#202020", "shoes": "#f0f0f0",
//                     "lower": "trousers",     trousers | shorts | skirt
//                     "sleeves": "short" } }   long | short | none
//   ] }
// Hair styles: buzz, short, sidepart, quiff, afro (cut short, men's), bob, ponytail, bun, long
// (women's); the builder draws any style on any body.
// Loading throws ContentError naming the file and the model: a model without a name or a gender, a
// name that an earlier model has, a value out of its range, an unknown style, a colour that is not
// "#rrggbb".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace Corvane::Covertake {

enum class MannequinGender { Male, Female };
enum class HairStyle { Buzz, Short, SidePart, Quiff, Afro, Bob, Ponytail, Bun, Long };
enum class Beard { None, Stubble, Full };
enum class LowerGarment { Trousers, Shorts, Skirt };
enum class Sleeves { Long, Short, None };

struct MannequinSpec {
    std::string name;
    MannequinGender gender = MannequinGender::Male;
    float height = 1.75f;
    float build = 1.0f;
    float legs = 1.0f;
    engine::Color skin{0.85f, 0.65f, 0.5f, 1.0f};
    HairStyle hairStyle = HairStyle::Short;
    engine::Color hair{0.2f, 0.12f, 0.06f, 1.0f};
    Beard beard = Beard::None;
    engine::Color top{0.8f, 0.8f, 0.8f, 1.0f};
    engine::Color bottom{0.2f, 0.2f, 0.25f, 1.0f};
    engine::Color shoes{0.1f, 0.1f, 0.1f, 1.0f};
    LowerGarment lower = LowerGarment::Trousers;
    Sleeves sleeves = Sleeves::Short;
};

// Reads and checks the file. Throws ContentError.
std::vector<MannequinSpec> LoadRoster(const std::filesystem::path& file);
// Checks already read text; `fileName` names it in errors.
std::vector<MannequinSpec> ParseRoster(std::string_view jsonText, std::string_view fileName);

// "#rrggbb" (or "#rrggbbaa") to a colour; false when the text is not one.
bool ParseHexColor(std::string_view text, engine::Color& out);

}  // namespace Corvane::Covertake
