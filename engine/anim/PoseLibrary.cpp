/*
 * Turns the JSON text of a pose library into animation clips and the poses that refer to them.
 * ParsePoseLibrary reads the states first, because each pose is checked against the finished list
 * of states by name. Errors go through content::Fail with the file and the place of the entry, and
 * the parsing relies on that call not returning. A parsed library therefore has unique state
 * names, and its poses each name an existing state and have at least one window.
 */
#include "engine/anim/PoseLibrary.h"

#include <algorithm>

#include "engine/anim/HumanoidSkeleton.h"
#include "engine/content/ContentJson.h"

namespace engine {
namespace {

using nlohmann::json;

// Runs before the entry is validated, so it accepts any JSON value and adds the name only when
// there is a string to show. The third state, named Wave, becomes "states[2] ('Wave')"; a broken
// one is just "states[2]".
std::string EntryName(const char* list, std::size_t index, const json& entry, const char* nameKey) {
    std::string name = std::string(list) + "[" + std::to_string(index) + "]";
    if (entry.is_object()) {
        auto it = entry.find(nameKey);
        if (it != entry.end() && it->is_string()) name += " ('" + it->get<std::string>() + "')";
    }
    return name;
}

// Reads the keys twice: the first pass checks their shape and gathers which joints move, the
// second writes a value for each of those joints at each key. One pass would not do, since a joint
// may first appear in a late key and still needs its rest value in the earlier ones.
std::shared_ptr<const AnimationClip> ParseState(const json& entry, const std::string& where, std::string_view file) {
    const std::string name = content::String(entry, "name", file, where);
    if (name.empty()) content::Fail(file, where, "has an empty name");
    const double length = content::Number(entry, "length", file, where);
    // Written as a negation so that a NaN would be refused too.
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
        if (!keys[k].is_object()) content::Fail(file, keyWhere, "is not an object");
        if (auto joints = keys[k].find("joints"); joints != keys[k].end()) {
            if (!joints->is_object()) content::Fail(file, keyWhere, "\"joints\" is not an object");
            for (const auto& [joint, angles] : joints->items()) {
                if (FindHumanoidJoint(joint) < 0) content::Fail(file, keyWhere, "names no joint '" + joint + "'");
                // Keeps each joint once, in order of first appearance; a repeat would add two
                // rotation keys for one joint at the same time.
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
        // Key times are fractions of the clip's length, not seconds. Their order is not checked in
        // this loop.
        const auto t = static_cast<float>(time);
        const auto joints = keys[k].find("joints");
        try {
            for (const std::string& joint : moved) {
                // Zero angles stand for the rest pose. If key 0 bends only one joint and key 1
                // only another, both joints get a rotation in both keys, zero where the key leaves
                // them out.
                glm::vec3 angles(0.0f);
                if (joints != keys[k].end() && joints->contains(joint)) {
                    angles = content::Vec3((*joints)[joint], file, keyWhere + " joint '" + joint + "'");
                }
                clip->AddRotationKey(joint, t, angles);
            }
            // The root follows the same rule as the joints: one key with "root" gives the other
            // keys a zero offset, while a state without any gets no root keys.
            if (movesRoot) {
                glm::vec3 offset(0.0f);
                if (auto root = keys[k].find("root"); root != keys[k].end()) offset = content::Vec3(*root, file, keyWhere + " root");
                clip->AddRootOffsetKey(t, offset);
            }
        } catch (const std::invalid_argument& e) {
            // A key refused with std::invalid_argument is reported as a content error that names
            // the file and the key.
            content::Fail(file, keyWhere, e.what());
        }
    }
    return clip;
}

// The library passed in must already hold all its states; its list of poses is still growing at
// this point.
PoseEntry ParsePose(const json& entry, const std::string& where, std::string_view file, const PoseLibrary& library) {
    PoseEntry pose;
    if (!entry.is_object()) content::Fail(file, where, "is not an object");
    // The presence test has to come first, because operator[] on a const json object requires the
    // key to exist.
    if (!entry.contains("state") || !entry["state"].is_string() || entry["state"].get<std::string>().empty()) {
        content::Fail(file, where, "names no state");
    }
    pose.state = entry["state"].get<std::string>();
    if (!library.FindState(pose.state)) content::Fail(file, where, "names no state: '" + pose.state + "' is not among the states");
    pose.picture = content::String(entry, "picture", file, where);
    if (pose.picture.empty()) content::Fail(file, where, "has an empty picture");
    const json& windows = content::Array(entry, "windows", file, where);
    if (windows.empty()) content::Fail(file, where, "has no windows");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::string windowWhere = where + " windows[" + std::to_string(w) + "]";
        PoseWindow window{content::Integer(windows[w], "start", file, windowWhere),
                          content::Integer(windows[w], "end", file, windowWhere)};
        // Equal ends are allowed and mark a single instant. A window cannot wrap past the loop's
        // end: 90..10 is refused here.
        if (window.start > window.end) {
            content::Fail(file, windowWhere,
                          "starts at " + std::to_string(window.start) + ", above its end " + std::to_string(window.end));
        }
        // With start <= end already established, one bound on each side is enough to hold both
        // values within the range.
        if (window.start < 0 || window.end > 100) content::Fail(file, windowWhere, "must lie within 0..100 percent");
        pose.windows.push_back(window);
    }
    return pose;
}

}  // namespace

// A linear search by exact name that returns null when nothing matches. The result shares
// ownership of the clip, so it stays valid even if the library is destroyed.
std::shared_ptr<const AnimationClip> PoseLibrary::FindState(std::string_view name) const {
    for (const auto& state : states) {
        if (state->Name() == name) return state;
    }
    return nullptr;
}

PoseLibrary ParsePoseLibrary(std::string_view jsonText, std::string_view fileName) {
    const json root = content::ParseJson(jsonText, fileName);
    if (!root.is_object()) content::Fail(fileName, "", "the top level is not an object");
    PoseLibrary library;
    const json& states = content::Array(root, "states", fileName, "");
    if (states.empty()) content::Fail(fileName, "", "\"states\" is empty");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = EntryName("states", i, states[i], "name");
        auto clip = ParseState(states[i], where, fileName);
        // Must run before the clip is added, or the search would find the clip itself.
        if (library.FindState(clip->Name())) content::Fail(fileName, where, "repeats the state name '" + clip->Name() + "'");
        library.states.push_back(std::move(clip));
    }
    // Unlike the states, this list may be empty, and several poses may name the same state.
    const json& poses = content::Array(root, "poses", fileName, "");
    for (std::size_t i = 0; i < poses.size(); ++i) {
        library.poses.push_back(ParsePose(poses[i], EntryName("poses", i, poses[i], "state"), fileName, library));
    }
    return library;
}

// The path serves only as the file name in error messages once the text has been read.
PoseLibrary LoadPoseLibrary(const std::filesystem::path& file) {
    return ParsePoseLibrary(content::ReadText(file), file.string());
}

}  // namespace engine
