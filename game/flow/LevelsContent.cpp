#include "game/flow/LevelsContent.h"

#include <fmt/format.h>

#include "engine/content/ContentJson.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/AnimationData.h"
#include "game/records/BackgroundModel.h"

namespace Corvane::Covertake {
namespace {

namespace content = engine::content;
using nlohmann::json;

constexpr int kMaxReward = 100000;
constexpr int kMaxLineUp = 6;

struct Reader {
    std::string file;
    const LevelNameLookups& lookups;

    struct Rewards {
        bool enabled;
        int maxReward;
        int minReward;
    };

    // A stage's record: its rewards and the members that stage reads (`stageMembers`), nothing else.
    const json& Record(const json& level, const char* key, const std::string& entry,
                       std::initializer_list<std::string_view> stageMembers = {}) const {
        const json& record = content::Member(level, key, file, entry);
        if (!record.is_object()) content::Fail(file, entry + "." + key, "must be an object");
        std::vector<std::string_view> known{"enabled", "maxReward", "minReward"};
        known.insert(known.end(), stageMembers.begin(), stageMembers.end());
        content::OnlyKnownMembers(record, known, file, entry + "." + key);
        return record;
    }

    Rewards ReadRewards(const json& record, const std::string& entry) const {
        const json& enabled = content::Member(record, "enabled", file, entry);
        if (!enabled.is_boolean()) content::Fail(file, entry, "'enabled' must be true or false");
        Rewards rewards{enabled.get<bool>(), content::Integer(record, "maxReward", file, entry),
                        content::Integer(record, "minReward", file, entry)};
        if (rewards.minReward < 0 || rewards.maxReward > kMaxReward) {
            content::Fail(file, entry, fmt::format("rewards must lie within 0..{0}", kMaxReward));
        }
        if (rewards.maxReward < rewards.minReward) content::Fail(file, entry, "maxReward is below minReward");
        if (!rewards.enabled && rewards.maxReward <= 0) {
            content::Fail(file, entry,
                          "a left-out stage pays 0, so its record needs maxReward above 0 (else it counts as done right)");
        }
        return rewards;
    }

    CharacterSelectionData CharacterSelection(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".characterSelection";
        const json& record = Record(level, "characterSelection", levelEntry, {"male", "female", "target"});
        const Rewards rewards = ReadRewards(record, entry);
        if (!rewards.enabled) return CharacterSelectionData(rewards.maxReward, rewards.minReward, 0, 0, true);
        const int male = content::Integer(record, "male", file, entry);
        const int female = content::Integer(record, "female", file, entry);
        const std::string target = content::String(record, "target", file, entry);
        if (male < 0 || female < 0 || male + female > kMaxLineUp) {
            content::Fail(file, entry, fmt::format("the line-up needs 1..{0} models and no negative count", kMaxLineUp));
        }
        if (target != "male" && target != "female") {
            content::Fail(file, entry, "target " + content::Quote(target) + " must be \"male\" or \"female\"");
        }
        const bool isMale = target == "male";
        if ((isMale ? male : female) < 1) content::Fail(file, entry, "the line-up holds no model of the target gender");
        if ((lookups.rosterMales >= 0 && male > lookups.rosterMales) || (lookups.rosterFemales >= 0 && female > lookups.rosterFemales)) {
            content::Fail(file, entry,
                          fmt::format("the line-up asks for {0} male and {1} female models; roster.json has {2} and {3}", male,
                                      female, lookups.rosterMales, lookups.rosterFemales));
        }
        return CharacterSelectionData(rewards.maxReward, rewards.minReward, male, female, isMale);
    }

    ZoomData Zoom(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".zoom";
        const json& record = Record(level, "zoom", levelEntry, {"target"});
        const Rewards rewards = ReadRewards(record, entry);
        if (!rewards.enabled) return ZoomData(rewards.maxReward, rewards.minReward, true, ZoomData::ZoomLevel::FullHeight);
        const std::string target = content::String(record, "target", file, entry);
        ZoomData::ZoomLevel zoomLevel;
        if (target == "FullHeight") {
            zoomLevel = ZoomData::ZoomLevel::FullHeight;
        } else if (target == "Waist") {
            zoomLevel = ZoomData::ZoomLevel::Waist;
        } else if (target == "Head") {
            zoomLevel = ZoomData::ZoomLevel::Head;
        } else {
            content::Fail(file, entry, "target " + content::Quote(target) + " is none of FullHeight, Waist, Head");
        }
        return ZoomData(rewards.maxReward, rewards.minReward, false, zoomLevel);
    }

    PhotographLevelData Photograph(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".photograph";
        const json& record = Record(level, "photograph", levelEntry, {"pose"});
        const Rewards rewards = ReadRewards(record, entry);
        if (!rewards.enabled) return PhotographLevelData(rewards.maxReward, rewards.minReward, nullptr);
        const std::string name = content::String(record, "pose", file, entry);
        engine::Ref<AnimationData> pose = lookups.pose ? lookups.pose(name) : nullptr;
        if (!pose) content::Fail(file, entry, "no pose named " + content::Quote(name) + " in poses.json");
        return PhotographLevelData(rewards.maxReward, rewards.minReward, pose);
    }

    BackgroundData Background(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".background";
        const json& record = Record(level, "background", levelEntry, {"backdrop"});
        const Rewards rewards = ReadRewards(record, entry);
        if (!rewards.enabled) return BackgroundData::Disabled(rewards.maxReward, rewards.minReward);
        const std::string name = content::String(record, "backdrop", file, entry);
        engine::Ref<BackgroundModel> backdrop = lookups.backdrop ? lookups.backdrop(name) : nullptr;
        if (!backdrop) content::Fail(file, entry, "no backdrop named " + content::Quote(name) + " in backdrops.json");
        return BackgroundData(rewards.maxReward, rewards.minReward, backdrop);
    }

    RetouchData Retouch(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".retouch";
        const json& record = Record(level, "retouch", levelEntry, {"effect"});
        const Rewards rewards = ReadRewards(record, entry);
        if (!rewards.enabled) return RetouchData::Disabled(rewards.maxReward, rewards.minReward);
        const std::string name = content::String(record, "effect", file, entry);
        engine::Ref<Stagecraft::Common::CameraScrenCapture> effect = lookups.effect ? lookups.effect(name) : nullptr;
        if (!effect) content::Fail(file, entry, "no retouch effect named " + content::Quote(name));
        return RetouchData(rewards.maxReward, rewards.minReward, effect);
    }

    TextData Text(const json& level, const std::string& levelEntry) const {
        const std::string entry = levelEntry + ".text";
        const json& record = Record(level, "text", levelEntry);
        const Rewards rewards = ReadRewards(record, entry);
        return TextData(rewards.enabled, rewards.maxReward, rewards.minReward);
    }

    std::unique_ptr<LevelData> Level(const json& level, const std::string& entry) const {
        if (!level.is_object()) content::Fail(file, entry, "must be an object");
        content::OnlyKnownMembers(level, {"name", "characterSelection", "zoom", "photograph", "background", "retouch", "text"}, file,
                                  entry);
        auto data = std::make_unique<LevelData>(CharacterSelection(level, entry), Zoom(level, entry), Photograph(level, entry),
                                                Background(level, entry), Retouch(level, entry), Text(level, entry));
        data->Name(level.contains("name") && level["name"].is_string() ? level["name"].get<std::string>() : entry);
        return data;
    }
};

}  // namespace

std::vector<engine::Ref<LevelData>> LevelsContent::Levels() const {
    std::vector<engine::Ref<LevelData>> refs;
    for (const auto& level : levels) refs.emplace_back(level.get());
    return refs;
}

LevelsContent LoadLevels(const std::filesystem::path& file, const LevelNameLookups& lookups) {
    const std::string fileName = file.filename().string();
    const json root = content::ReadJsonFile(file);
    return content::ReadingFile(fileName, [&] {
        if (!root.is_object()) content::Fail(fileName, "", "must be an object with \"leftOut\" and \"levels\"");
        if ((lookups.rosterMales == 0 || lookups.rosterFemales == 0)) {
            content::Fail("roster.json", "", fmt::format("needs models of both genders for the casting tutorial (has {0} male, {1} female)",
                                                         lookups.rosterMales, lookups.rosterFemales));
        }
        content::OnlyKnownMembers(root, {"about", "leftOut", "levels"}, fileName, "");
        const Reader reader{fileName, lookups};
        LevelsContent result;
        result.leftOut = reader.Level(content::Member(root, "leftOut", fileName, ""), "leftOut");
        if (result.leftOut->StagesCount() != 0) {
            content::Fail(fileName, "leftOut",
                          fmt::format("must leave out all six stages, but {0} take place", result.leftOut->StagesCount()));
        }
        const json& levels = content::Array(root, "levels", fileName, "");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string entry = content::EntryName("levels", i, levels[i], "name");
            std::unique_ptr<LevelData> level = reader.Level(levels[i], entry);
            if (level->StagesCount() < 1) content::Fail(fileName, entry, "plays no stage (every record is left out)");
            result.levels.push_back(std::move(level));
        }
        if (result.levels.size() < LevelsContent::kMinimumLevels) {
            content::Fail(fileName, "levels",
                          fmt::format("holds {0} levels; at least {1} are needed", result.levels.size(),
                                      LevelsContent::kMinimumLevels));
        }
        return result;
    });
}

}  // namespace Corvane::Covertake
