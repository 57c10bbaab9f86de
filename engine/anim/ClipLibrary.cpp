#include "engine/anim/ClipLibrary.h"

#include <algorithm>
#include <unordered_set>

#include "engine/anim/HumanoidSkeleton.h"
#include "engine/content/ContentJson.h"

namespace engine {
namespace {

using nlohmann::json;

std::shared_ptr<const AnimationClip> ParseState(const json& entry, const std::string& where, std::string_view file) {
    content::OnlyKnownMembers(entry, {"name", "length", "keys"}, file, where);
    const std::string name = content::String(entry, "name", file, where);
    if (name.empty()) content::Fail(file, where, "has an empty name");
    const double length = content::Number(entry, "length", file, where);
    if (!(length > 0.0) || length > 600.0) content::Fail(file, where, "\"length\" must be above 0 s (and at most 600)");

    auto clip = std::make_shared<AnimationClip>(name, static_cast<float>(length));
    const json& keys = content::Array(entry, "keys", file, where);
    if (keys.empty()) content::Fail(file, where, "has no keys");

    // Every key is a whole pose: a joint that some key of the state moves and this key leaves out is
    // at rest at this key's time. So first collect what the state moves at all.
    std::vector<std::string> moved;
    bool movesRoot = false;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string keyWhere = where + " keys[" + std::to_string(k) + "]";
        content::OnlyKnownMembers(keys[k], {"time", "joints", "root"}, file, keyWhere);
        if (auto joints = keys[k].find("joints"); joints != keys[k].end()) {
            if (!joints->is_object()) content::Fail(file, keyWhere, "\"joints\" is not an object");
            for (const auto& [joint, angles] : joints->items()) {
                if (FindHumanoidJoint(joint) < 0) content::Fail(file, keyWhere, "names no joint " + content::Quote(joint));
                if (std::find(moved.begin(), moved.end(), joint) == moved.end()) moved.push_back(joint);
            }
        }
        movesRoot = movesRoot || keys[k].contains("root");
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string keyWhere = where + " keys[" + std::to_string(k) + "]";
        const double time = content::Number(keys[k], "time", file, keyWhere);
        if (!(time >= 0.0 && time < 1.0)) {
            content::Fail(file, keyWhere, "\"time\" must lie in [0, 1) (1 is the next loop's 0)");
        }
        const auto t = static_cast<float>(time);
        const auto joints = keys[k].find("joints");
        try {
            for (const std::string& joint : moved) {
                glm::vec3 angles(0.0f);
                if (joints != keys[k].end() && joints->contains(joint)) {
                    angles = content::Vec3((*joints)[joint], file, keyWhere + " joint " + content::Quote(joint));
                }
                clip->AddRotationKey(joint, t, angles);
            }
            if (movesRoot) {
                glm::vec3 offset(0.0f);
                if (auto root = keys[k].find("root"); root != keys[k].end()) offset = content::Vec3(*root, file, keyWhere + " root");
                clip->AddRootOffsetKey(t, offset);
            }
        } catch (const std::invalid_argument& e) {
            content::Fail(file, keyWhere, e.what());
        }
    }
    return clip;
}

}  // namespace

std::shared_ptr<const AnimationClip> ClipLibrary::FindClip(std::string_view name) const {
    for (const auto& clip : clips) {
        if (clip->Name() == name) return clip;
    }
    return nullptr;
}

ClipLibrary ReadClipLibrary(const json& root, std::string_view fileName) {
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "the top level is not an object");
        ClipLibrary library;
        const json& states = content::Array(root, "states", fileName, "");
        if (states.empty()) content::Fail(fileName, "", "\"states\" is empty");
        std::unordered_set<std::string> names;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string where = content::EntryName("states", i, states[i], "name");
            auto clip = ParseState(states[i], where, fileName);
            if (!names.insert(clip->Name()).second) {
                content::Fail(fileName, where, "repeats the state name " + content::Quote(clip->Name()));
            }
            library.clips.push_back(std::move(clip));
        }
        return library;
    });
}

ClipLibrary ParseClipLibrary(std::string_view jsonText, std::string_view fileName) {
    return ReadClipLibrary(content::ParseJson(jsonText, fileName), fileName);
}

ClipLibrary LoadClipLibrary(const std::filesystem::path& file) {
    return ReadClipLibrary(content::ReadJsonFile(file), file.string());
}

}  // namespace engine
