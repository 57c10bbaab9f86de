#include "engine/content/PostEffectLooks.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_set>

#include "engine/content/ContentJson.h"

namespace engine {
namespace {

using nlohmann::json;

float Ranged(const json& object, const char* key, float low, float high, float fallback, std::string_view file,
             const std::string& where) {
    if (!object.contains(key)) return fallback;
    const double value = content::Number(object, key, file, where);
    if (value < low || value > high) {
        content::Fail(file, where, std::string("\"") + key + "\" is " + content::NumberText(value) + ", outside " +
                                       content::NumberText(low) + " .. " + content::NumberText(high));
    }
    return static_cast<float>(value);
}

glm::vec3 RangedVec3(const json& object, const char* key, float low, float high, glm::vec3 fallback,
                     std::string_view file, const std::string& where) {
    if (!object.contains(key)) return fallback;
    const glm::vec3 value = content::Vec3(object[key], file, where + " \"" + key + "\"");
    for (int i = 0; i < 3; ++i) {
        if (value[i] < low || value[i] > high) {
            content::Fail(file, where, std::string("\"") + key + "\" holds " + content::NumberText(value[i]) +
                                           ", outside " + content::NumberText(low) + " .. " + content::NumberText(high));
        }
    }
    return value;
}

ColorGrading ReadGrading(const json& grading, std::string_view file, const std::string& where) {
    if (!grading.is_object()) content::Fail(file, where, "is not an object");
    content::OnlyKnownMembers(grading, {"exposure", "temperature", "tint", "contrast", "saturation", "lift", "gamma", "gain",
                                "toneColor", "toneAmount"},
                     file, where);
    const ColorGrading defaults;
    ColorGrading g;
    g.exposure = Ranged(grading, "exposure", -4.0f, 4.0f, defaults.exposure, file, where);
    g.temperature = Ranged(grading, "temperature", -1.0f, 1.0f, defaults.temperature, file, where);
    g.tint = Ranged(grading, "tint", -1.0f, 1.0f, defaults.tint, file, where);
    g.contrast = Ranged(grading, "contrast", 0.0f, 4.0f, defaults.contrast, file, where);
    g.saturation = Ranged(grading, "saturation", 0.0f, 4.0f, defaults.saturation, file, where);
    g.lift = RangedVec3(grading, "lift", -1.0f, 1.0f, defaults.lift, file, where);
    g.gamma = RangedVec3(grading, "gamma", 0.1f, 10.0f, defaults.gamma, file, where);
    g.gain = RangedVec3(grading, "gain", 0.0f, 4.0f, defaults.gain, file, where);
    g.toneColor = RangedVec3(grading, "toneColor", 0.0f, 1.0f, defaults.toneColor, file, where);
    g.toneAmount = Ranged(grading, "toneAmount", 0.0f, 1.0f, defaults.toneAmount, file, where);
    return g;
}

PostEffectLook ReadLook(const json& entry, const std::string& where, std::string_view file,
                        const std::filesystem::path& folder) {
    if (!entry.is_object()) content::Fail(file, where, "is not an object");
    content::OnlyKnownMembers(entry, {"name", "grading", "cube", "posterize", "vignette", "grain"}, file, where);
    PostEffectLook look;
    look.name = content::String(entry, "name", file, where);
    if (look.name.empty()) content::Fail(file, where, "has an empty name");
    if (entry.contains("grading") && entry.contains("cube")) {
        content::Fail(file, where, "has both \"grading\" and \"cube\": the table comes from one of them");
    }
    if (entry.contains("grading")) look.setup._grading = ReadGrading(entry["grading"], file, where + " grading");
    if (entry.contains("cube")) {
        const std::string cube = content::String(entry, "cube", file, where);
        if (cube.empty()) content::Fail(file, where, "has an empty \"cube\"");
        look.setup._cubeFile = content::FileInFolder(folder, cube, "cube", file, where);
        // Read it now, so that a broken table is refused with the content rather than when shown.
        try {
            ColorLut::ParseCube(content::ReadText(look.setup._cubeFile), look.setup._cubeFile.string());
        } catch (const std::runtime_error& e) {
            content::Fail(file, where, e.what());
        }
    }
    if (entry.contains("posterize")) {
        const int levels = content::Integer(entry, "posterize", file, where);
        if (levels != 0 && (levels < 2 || levels > 255)) {
            content::Fail(file, where, "\"posterize\" is " + std::to_string(levels) + ", neither 0 (off) nor 2 .. 255");
        }
        look.setup._posterizeLevels = levels;
    }
    look.setup._vignette = Ranged(entry, "vignette", 0.0f, 1.0f, 0.0f, file, where);
    look.setup._grain = Ranged(entry, "grain", 0.0f, 1.0f, 0.0f, file, where);
    return look;
}

}  // namespace

std::vector<PostEffectLook> ParsePostEffectLooks(std::string_view jsonText, std::string_view fileName,
                                                 const std::filesystem::path& folder) {
    const json root = content::ParseJson(jsonText, fileName);
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "the top level is not an object");
        content::OnlyKnownMembers(root, {"looks"}, fileName, "");
        const json& entries = content::Array(root, "looks", fileName, "");
        if (entries.empty()) content::Fail(fileName, "", "\"looks\" is empty");
        std::vector<PostEffectLook> looks;
        std::unordered_set<std::string> names;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string where = content::EntryName("looks", i, entries[i], "name");
            PostEffectLook look = ReadLook(entries[i], where, fileName, folder);
            if (!names.insert(look.name).second) content::Fail(fileName, where, "repeats the name of an earlier look");
            looks.push_back(std::move(look));
        }
        return looks;
    });
}

std::vector<PostEffectLook> LoadPostEffectLooks(const std::filesystem::path& file) {
    return ParsePostEffectLooks(content::ReadText(file), file.string(), file.parent_path());
}

const PostEffectLook* FindLook(std::span<const PostEffectLook> looks, std::string_view name) {
    for (const PostEffectLook& look : looks) {
        if (look.name == name) return &look;
    }
    return nullptr;
}

}  // namespace engine
