#include "game/studio/PoseEntry.h"

#include <unordered_set>

#include "engine/content/ContentJson.h"

namespace Corvane::Covertake {
namespace {

using nlohmann::json;
namespace content = engine::content;

PoseEntry ReadPose(const json& entry, const std::string& where, std::string_view file, const engine::ClipLibrary& clips) {
    PoseEntry pose;
    content::OnlyKnownMembers(entry, {"state", "picture", "windows"}, file, where);
    const auto state = entry.find("state");
    if (state == entry.end() || !state->is_string() || state->get_ref<const std::string&>().empty()) {
        content::Fail(file, where, "names no state");
    }
    pose.state = state->get<std::string>();
    if (!clips.FindClip(pose.state)) {
        content::Fail(file, where, "names no state: " + content::Quote(pose.state) + " is not among the states");
    }
    pose.picture = content::String(entry, "picture", file, where);
    if (pose.picture.empty()) content::Fail(file, where, "has an empty picture");
    content::FileInFolder({}, pose.picture, "picture", file, where);  // refuses a path out of the content folder
    const json& windows = content::Array(entry, "windows", file, where);
    if (windows.empty()) content::Fail(file, where, "has no windows");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::string windowWhere = where + " windows[" + std::to_string(w) + "]";
        content::OnlyKnownMembers(windows[w], {"start", "end"}, file, windowWhere);
        const int start = content::Integer(windows[w], "start", file, windowWhere);
        const int end = content::Integer(windows[w], "end", file, windowWhere);
        if (start > end) {
            content::Fail(file, windowWhere, "starts at " + std::to_string(start) + ", above its end " + std::to_string(end));
        }
        if (start < 0 || end > 100) content::Fail(file, windowWhere, "must lie within 0..100 percent");
        pose.windows.emplace_back(start, end);
    }
    return pose;
}

}  // namespace

std::vector<PoseEntry> ReadPoseEntries(const nlohmann::json& root, std::string_view fileName,
                                       const engine::ClipLibrary& clips) {
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "the top level is not an object");
        const json& poses = content::Array(root, "poses", fileName, "");
        std::vector<PoseEntry> entries;
        // A pose is known by its state (its trigger), so one state holds one pose.
        std::unordered_set<std::string> states;
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const std::string where = content::EntryName("poses", i, poses[i], "state");
            PoseEntry pose = ReadPose(poses[i], where, fileName, clips);
            if (!states.insert(pose.state).second) content::Fail(fileName, where, "repeats the state of an earlier pose");
            entries.push_back(std::move(pose));
        }
        return entries;
    });
}

std::vector<PoseEntry> ParsePoseEntries(std::string_view jsonText, std::string_view fileName,
                                        const engine::ClipLibrary& clips) {
    return ReadPoseEntries(content::ParseJson(jsonText, fileName), fileName, clips);
}

std::vector<PoseEntry> LoadPoseEntries(const std::filesystem::path& file, const engine::ClipLibrary& clips) {
    return ReadPoseEntries(content::ReadJsonFile(file), file.string(), clips);
}

}  // namespace Corvane::Covertake
