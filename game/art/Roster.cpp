#include "game/art/Roster.h"

#include <array>
#include <unordered_set>
#include <utility>

#include "engine/content/ContentJson.h"

namespace Corvane::Covertake {

using namespace engine;

namespace {

using nlohmann::json;

template <typename Enum, std::size_t N>
Enum Choice(const json& object, const char* key, const std::array<std::pair<const char*, Enum>, N>& choices,
            std::string_view file, const std::string& where) {
    const std::string text = content::String(object, key, file, where);
    std::string known;
    for (const auto& [name, value] : choices) {
        if (text == name) return value;
        known += known.empty() ? name : std::string(", ") + name;
    }
    content::Fail(file, where, std::string("\"") + key + "\" is " + content::Quote(text) + ", not one of " + known);
}

float Ranged(const json& object, const char* key, float low, float high, std::string_view file,
             const std::string& where) {
    const double value = content::Number(object, key, file, where);
    if (value < low || value > high) {
        content::Fail(file, where, std::string("\"") + key + "\" is " + content::NumberText(value) + ", outside " +
                                       content::NumberText(low) + " .. " + content::NumberText(high));
    }
    return static_cast<float>(value);
}

Color HexColor(const json& object, const char* key, std::string_view file, const std::string& where) {
    Color color;
    if (!ParseHexColor(content::String(object, key, file, where), color)) {
        content::Fail(file, where, std::string("\"") + key + "\" is not a colour of the form #rrggbb");
    }
    return color;
}

constexpr std::array<std::pair<const char*, MannequinGender>, 2> kGenders{{
    {"male", MannequinGender::Male}, {"female", MannequinGender::Female}}};
constexpr std::array<std::pair<const char*, HairStyle>, 9> kHairStyles{{
    {"buzz", HairStyle::Buzz}, {"short", HairStyle::Short}, {"sidepart", HairStyle::SidePart},
    {"quiff", HairStyle::Quiff}, {"afro", HairStyle::Afro},
    {"bob", HairStyle::Bob}, {"ponytail", HairStyle::Ponytail}, {"bun", HairStyle::Bun}, {"long", HairStyle::Long}}};
constexpr std::array<std::pair<const char*, Beard>, 3> kBeards{{
    {"none", Beard::None}, {"stubble", Beard::Stubble}, {"full", Beard::Full}}};
constexpr std::array<std::pair<const char*, LowerGarment>, 3> kLowers{{
    {"trousers", LowerGarment::Trousers}, {"shorts", LowerGarment::Shorts}, {"skirt", LowerGarment::Skirt}}};
constexpr std::array<std::pair<const char*, Sleeves>, 3> kSleeves{{
    {"long", Sleeves::Long}, {"short", Sleeves::Short}, {"none", Sleeves::None}}};

MannequinSpec ParseModel(const json& entry, const std::string& where, std::string_view file) {
    content::OnlyKnownMembers(entry, {"name", "gender", "height", "build", "legs", "skin", "hair", "outfit"}, file, where);
    MannequinSpec figure;
    figure.name = content::String(entry, "name", file, where);
    if (figure.name.empty()) content::Fail(file, where, "has an empty name");
    if (!entry.contains("gender")) content::Fail(file, where, "has no gender");
    figure.gender = Choice(entry, "gender", kGenders, file, where);
    figure.height = Ranged(entry, "height", 1.4f, 2.1f, file, where);
    figure.build = Ranged(entry, "build", 0.8f, 1.3f, file, where);
    if (entry.contains("legs")) figure.legs = Ranged(entry, "legs", 0.9f, 1.1f, file, where);
    figure.skin = HexColor(entry, "skin", file, where);

    const json& hair = content::Member(entry, "hair", file, where);
    content::OnlyKnownMembers(hair, {"style", "color", "beard"}, file, where + " hair");
    figure.hairStyle = Choice(hair, "style", kHairStyles, file, where + " hair");
    figure.hair = HexColor(hair, "color", file, where + " hair");
    if (hair.contains("beard")) figure.beard = Choice(hair, "beard", kBeards, file, where + " hair");

    const json& outfit = content::Member(entry, "outfit", file, where);
    const std::string outfitWhere = where + " outfit";
    content::OnlyKnownMembers(outfit, {"top", "bottom", "shoes", "lower", "sleeves"}, file, outfitWhere);
    figure.top = HexColor(outfit, "top", file, outfitWhere);
    figure.bottom = HexColor(outfit, "bottom", file, outfitWhere);
    figure.shoes = HexColor(outfit, "shoes", file, outfitWhere);
    figure.lower = Choice(outfit, "lower", kLowers, file, outfitWhere);
    figure.sleeves = Choice(outfit, "sleeves", kSleeves, file, outfitWhere);
    return figure;
}

}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::vector<MannequinSpec> ParseRoster(std::string_view jsonText, std::string_view fileName) {
    const json root = content::ParseJson(jsonText, fileName);
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "the top level is not an object");
        content::OnlyKnownMembers(root, {"models"}, fileName, "");
        const json& models = content::Array(root, "models", fileName, "");
        std::vector<MannequinSpec> figures;
        std::unordered_set<std::string> names;  // names tell the models apart in messages and in the scene
        for (std::size_t i = 0; i < models.size(); ++i) {
            const std::string where = content::EntryName("models", i, models[i], "name");
            MannequinSpec figure = ParseModel(models[i], where, fileName);
            if (!names.insert(figure.name).second) content::Fail(fileName, where, "repeats the name of an earlier model");
            figures.push_back(std::move(figure));
        }
        return figures;
    });
}

std::vector<MannequinSpec> LoadRoster(const std::filesystem::path& file) {
    return ParseRoster(content::ReadText(file), file.string());
}

}  // namespace Corvane::Covertake
