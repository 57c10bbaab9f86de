// The levels file: the shipped one loads and keeps its learning curve; every broken entry is refused
// with one ContentError naming the file, the entry and the rule; names resolve to the very assets
// the lookups give.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/AnimationData.h"
#include "game/records/BackgroundModel.h"
#include "game/flow/LevelsContent.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path(); }

// Assets for every name the shipped content uses, and lookups over them.
struct Names {
    engine::test::TestWorld world;
    std::map<std::string, std::unique_ptr<AnimationData>, std::less<>> poses;
    std::map<std::string, std::unique_ptr<BackgroundModel>, std::less<>> backdrops;
    std::map<std::string, engine::Ref<Stagecraft::Common::CameraScrenCapture>, std::less<>> effects;

    Names() {
        for (const char* pose : {"ArmsUp", "HandsOnHips", "Jump", "Turn", "Wave", "Point", "Thinker", "Squat"}) {
            poses[pose] = std::make_unique<AnimationData>(pose, std::vector<Diapasone>{}, nullptr);
        }
        for (const char* backdrop : {"Blush", "Sky", "Mint", "Sunflower", "Coral", "Violet", "Charcoal"}) {
            backdrops[backdrop] = std::make_unique<BackgroundModel>();
        }
        for (const char* effect : {"Neutral", "Warm Film", "Cool", "Mono", "Sepia", "Pop", "Vintage", "Noir"}) {
            effects[effect] = world.Create(effect)->AddComponent<Stagecraft::Common::CameraScrenCapture>();
        }
    }

    LevelNameLookups Lookups(int males = 4, int females = 4) {
        return {
            .pose = [this](std::string_view name) -> engine::Ref<AnimationData> {
                auto it = poses.find(name);
                return it == poses.end() ? nullptr : it->second.get();
            },
            .backdrop = [this](std::string_view name) -> engine::Ref<BackgroundModel> {
                auto it = backdrops.find(name);
                return it == backdrops.end() ? nullptr : it->second.get();
            },
            .effect = [this](std::string_view name) -> engine::Ref<Stagecraft::Common::CameraScrenCapture> {
                auto it = effects.find(name);
                return it == effects.end() ? nullptr : it->second;
            },
            .rosterMales = males,
            .rosterFemales = females,
        };
    }
};

json Shipped() {
    std::ifstream in(SourceDir() / "content" / "levels.json");
    return json::parse(in);
}

fs::path Write(const json& content, const std::string& name = "levels.json") {
    const fs::path dir = fs::temp_directory_path() / ("covertake-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / name;
    std::ofstream(file) << content.dump(2);
    return file;
}

TEST(ShippedLevels, LoadWithALearningCurveThatAddsOneStageAtATime) {
    Names names;
    const LevelsContent content = LoadLevels(SourceDir() / "content" / "levels.json", names.Lookups());
    ASSERT_GE(content.levels.size(), LevelsContent::kMinimumLevels);
    EXPECT_EQ(content.leftOut->StagesCount(), 0);
    // The first levels add stages one by one; the rest play all six.
    int previous = 0;
    for (std::size_t i = 0; i < content.levels.size(); ++i) {
        const int count = content.levels[i]->StagesCount();
        if (i < 5) {
            EXPECT_EQ(count, previous + (i == 0 ? 2 : 1)) << content.levels[i]->Name();
        } else {
            EXPECT_EQ(count, 6) << content.levels[i]->Name();
        }
        previous = count;
    }
    // A record names the very asset the lookup gives.
    const LevelData& first = *content.levels[0];
    EXPECT_EQ(first.PhotographLevelData().AnimationData().Get(), names.poses["ArmsUp"].get());
    EXPECT_FALSE(first.TextData().IsEnabled());
    EXPECT_GT(first.TextData().MaxReward(), 0);
    EXPECT_EQ(content.levels[3]->EffectsData().CameraEffect(), names.effects["Warm Film"]);
    EXPECT_EQ(content.levels[2]->BackgroundData().BackgroundModel().Get(), names.backdrops["Sky"].get());
    // Every left-out record still names a pay above 0, so a left-out stage never counts as right.
    const LevelData& out = *content.leftOut;
    for (int maxReward : {out.CharacterSelectionData().MaxReward(), out.ZoomData().MaxReward(),
                          out.PhotographLevelData().MaxReward(), out.BackgroundData().MaxReward(),
                          out.EffectsData().MaxReward(), out.TextData().MaxReward()}) {
        EXPECT_GT(maxReward, 0);
    }
}

TEST(LevelsFile, EachBrokenEntryIsRefusedNamingTheFileTheEntryAndTheRule) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"unknown pose", [](json& j) { j["levels"][2]["photograph"]["pose"] = "Cartwheel"; },
         "levels.json: levels[2] ('Colour it').photograph: no pose named 'Cartwheel'"},
        {"unknown backdrop", [](json& j) { j["levels"][3]["background"]["backdrop"] = "Plaid"; },
         "levels[3] ('The look').background: no backdrop named 'Plaid'"},
        {"unknown effect", [](json& j) { j["levels"][4]["retouch"]["effect"] = "Glitter"; },
         "levels[4] ('Cover story').retouch: no retouch effect named 'Glitter'"},
        {"unknown framing", [](json& j) { j["levels"][1]["zoom"]["target"] = "Knees"; }, "levels[1] ('Close in').zoom: target 'Knees'"},
        {"a level that plays nothing",
         [](json& j) {
             for (const char* key : {"characterSelection", "zoom", "photograph", "background", "retouch", "text"}) {
                 j["levels"][0][key]["enabled"] = false;
             }
         },
         "levels[0] ('First day'): plays no stage"},
        {"a left-out record paying nothing",
         [](json& j) {
             j["levels"][0]["background"]["maxReward"] = 0;
             j["levels"][0]["background"]["minReward"] = 0;
         },
         "levels[0] ('First day').background: a left-out stage pays 0"},
        {"max below min", [](json& j) { j["levels"][5]["zoom"]["minReward"] = 900; }, "maxReward is below minReward"},
        {"negative reward", [](json& j) { j["levels"][5]["zoom"]["minReward"] = -5; }, "rewards must lie within"},
        {"target gender not in the line-up", [](json& j) { j["levels"][0]["characterSelection"]["female"] = 0; },
         "no model of the target gender"},
        {"a left-out level that plays a stage", [](json& j) { j["leftOut"]["text"]["enabled"] = true; },
         "leftOut: must leave out all six stages"},
        {"too few levels", [](json& j) { j["levels"].erase(j["levels"].begin() + 3, j["levels"].end()); },
         "levels: holds 3 levels; at least 12"},
        {"a missing record", [](json& j) { j["levels"][6].erase("retouch"); }, "levels[6] ('City nights')"},
        {"a line-up larger than the roster", 
         [](json& j) {
             j["levels"][8]["characterSelection"]["male"] = 5;
             j["levels"][8]["characterSelection"]["female"] = 1;
         },
         "levels[8] ('Beauty special').characterSelection: the line-up asks for 5 male and 1 female models; roster.json has 4 and 4"},
        {"enabled that is not a truth value", [](json& j) { j["levels"][7]["text"]["enabled"] = "yes"; },
         "'enabled' must be true or false"},
        // A misspelt member would leave its value at a default without a word; each level is refused instead.
        {"a misspelt record member", [](json& j) { j["levels"][2]["photograph"]["maxReword"] = 300; },
         "levels[2] ('Colour it').photograph: has an unknown member 'maxReword' (known: enabled, maxReward, minReward, pose)"},
        {"a misspelt level member", [](json& j) { j["levels"][1]["backdrop"] = j["levels"][1]["background"]; },
         "levels[1] ('Close in'): has an unknown member 'backdrop'"},
        {"an unknown top-level member", [](json& j) { j["level"] = json::array(); }, "levels.json: has an unknown member 'level'"},
    };
    Names names;
    for (const Case& c : cases) {
        json content = Shipped();
        c.breakIt(content);
        const fs::path file = Write(content);
        try {
            LoadLevels(file, names.Lookups());
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const engine::ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << c.name;
        }
    }
}

TEST(LevelsFile, ARosterWithoutBothGendersIsRefusedForTheCastingTutorial) {
    Names names;
    for (const auto& [males, females] : {std::pair{0, 4}, std::pair{4, 0}}) {
        try {
            LoadLevels(SourceDir() / "content" / "levels.json", names.Lookups(males, females));
            ADD_FAILURE() << males << " male, " << females << " female: accepted";
        } catch (const engine::ContentError& error) {
            EXPECT_NE(std::string(error.what()).find("roster.json: needs models of both genders"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Corvane::Covertake
