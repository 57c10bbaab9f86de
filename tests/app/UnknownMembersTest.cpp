// Every content file refuses a member it does not know: a misspelt field would otherwise leave its
// default silently. Each object of each shipped file in turn gets one member too many, in a copy of
// the content folder, and the file's loader must refuse it naming the file and the member; a table
// names the entry for one object of each kind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundBank.h"
#include "engine/content/ContentError.h"
#include "engine/content/PostEffectLooks.h"
#include "game/camera/CameraContent.h"
#include "game/casting/CastingContent.h"
#include "game/finishing/FinishingContent.h"
#include "game/flow/LevelsContent.h"
#include "game/records/BackgroundModel.h"
#include "game/studio/AnimationData.h"
#include "game/studio/CameraScrenCapture.h"
#include "tests/engine/content/ScratchDir.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = COVERTAKE_SOURCE_DIR;
constexpr const char* kStray = "strayMember";

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Every object in the tree, as JSON pointers.
void CollectObjects(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    if (value.is_object()) {
        out.push_back(at);
        for (const auto& [key, child] : value.items()) CollectObjects(child, at / key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) CollectObjects(value[i], at / i, out);
    }
}

// A copy of the shipped content folder; one file at a time is replaced and put back.
class UnknownMembers : public ::testing::Test {
protected:
    UnknownMembers() {
        fs::copy(kSource / "content", scratch.Path(), fs::copy_options::recursive);
        // Level names resolve to stand-ins: the levels file is read for its own rules only.
        poseStandIn = std::make_unique<AnimationData>("StandIn", std::vector<Diapasone>{}, nullptr);
        backdropStandIn = std::make_unique<BackgroundModel>();
        effectStandIn = world.Create("Effect")->AddComponent<Stagecraft::Common::CameraScrenCapture>();
    }

    // The loader of each content file, as the game runs it.
    std::map<std::string, std::function<void(const fs::path& dir)>> Loaders() {
        return {
            {"backdrops.json", [](const fs::path& dir) { LoadBackdropPalette(dir / "backdrops.json"); }},
            {"framings.json", [](const fs::path& dir) { LoadZoomFramings(dir / "framings.json"); }},
            {"poses.json", [this](const fs::path& dir) { LoadCastingContent(dir, world.Templates()); }},
            {"roster.json", [this](const fs::path& dir) { LoadCastingContent(dir, world.Templates()); }},
            {"looks.json", [](const fs::path& dir) { engine::LoadPostEffectLooks(dir / "looks.json"); }},
            {"effects.json", [](const fs::path& dir) { LoadEffects(dir / "effects.json"); }},
            {"cover-texts.json", [](const fs::path& dir) { LoadCoverTexts(dir / "cover-texts.json"); }},
            {"sounds.json", [](const fs::path& dir) { engine::SoundBank::Load(dir / "sounds.json", kSource / "assets"); }},
            {"levels.json",
             [this](const fs::path& dir) {
                 const LevelNameLookups lookups{
                     .pose = [this](std::string_view) { return engine::Ref<AnimationData>(poseStandIn.get()); },
                     .backdrop = [this](std::string_view) { return engine::Ref<BackgroundModel>(backdropStandIn.get()); },
                     .effect = [this](std::string_view) { return effectStandIn; },
                 };
                 LoadLevels(dir / "levels.json", lookups);
             }},
        };
    }

    // The loader's refusal of `file` with `stray` added to the object at `at`; empty when it loads.
    std::string ErrorWithStray(const std::string& file, const json::json_pointer& at) {
        const json shipped = ReadJson(kSource / "content" / file);
        json broken = shipped;
        broken[at][kStray] = 1;
        std::ofstream(scratch / file) << broken.dump(2);
        std::string error;
        try {
            Loaders().at(file)(scratch.Path());
        } catch (const engine::ContentError& e) {
            error = e.what();
        }
        std::ofstream(scratch / file) << shipped.dump(2);
        return error;
    }

    engine::test::TestWorld world;
    engine::test::ScratchDir scratch;
    std::unique_ptr<AnimationData> poseStandIn;
    std::unique_ptr<BackgroundModel> backdropStandIn;
    engine::Ref<Stagecraft::Common::CameraScrenCapture> effectStandIn;
};

TEST_F(UnknownMembers, TheShippedContentLoadsWithEveryLoader) {
    for (const auto& [file, load] : Loaders()) {
        EXPECT_NO_THROW(load(scratch.Path())) << file;
    }
}

TEST_F(UnknownMembers, EveryContentFileHasItsLoaderHere) {
    const auto loaders = Loaders();
    for (const auto& entry : fs::directory_iterator(kSource / "content")) {
        if (entry.path().extension() != ".json") continue;
        EXPECT_TRUE(loaders.contains(entry.path().filename().string()))
            << entry.path().filename() << " is a content file without a loader in this test";
    }
}

// Objects whose members are names (a key's joints) refuse the stray member as a name they do not
// know; every other object as an unknown member. Either way the message names the file and it.
TEST_F(UnknownMembers, EveryObjectOfEveryFileRefusesAMemberItDoesNotKnow) {
    for (const auto& [file, load] : Loaders()) {
        std::vector<json::json_pointer> objects;
        CollectObjects(ReadJson(kSource / "content" / file), json::json_pointer(), objects);
        ASSERT_FALSE(objects.empty()) << file;
        for (const json::json_pointer& at : objects) {
            const std::string error = ErrorWithStray(file, at);
            EXPECT_NE(error.find(file), std::string::npos) << file << at.to_string() << ": " << error;
            EXPECT_NE(error.find(std::string("'") + kStray + "'"), std::string::npos)
                << file << at.to_string() << ": " << error;
        }
    }
}

struct EntryCase {
    const char* file;
    const char* at;     // the object that gets the stray member
    const char* entry;  // how the message names it
};

TEST_F(UnknownMembers, TheMessageNamesTheEntry) {
    const EntryCase cases[] = {
        {"backdrops.json", "", "backdrops.json: has an unknown member"},
        {"backdrops.json", "/initial", "backdrops.json: initial: has an unknown member"},
        {"backdrops.json", "/palette/1", "palette[1] ('Sky'): has an unknown member"},
        {"framings.json", "", "framings.json: has an unknown member"},
        {"framings.json", "/framings/2", "framings[2] ('Head'): has an unknown member"},
        {"poses.json", "", "poses.json: has an unknown member"},
        {"poses.json", "/states/0", "states[0] ('Idle'): has an unknown member"},
        {"poses.json", "/states/0/keys/0", "states[0] ('Idle') keys[0]: has an unknown member"},
        {"poses.json", "/poses/0/windows/0", "windows[0]: has an unknown member"},
        {"looks.json", "", "looks.json: has an unknown member"},
        {"sounds.json", "", "sounds.json: has an unknown member"},
        {"sounds.json", "/sounds/0", "sounds[0] ('"},
        {"roster.json", "/models/0", "models[0] ('"},
        {"levels.json", "/levels/0", "levels[0]"},
    };
    for (const EntryCase& c : cases) {
        const std::string error = ErrorWithStray(c.file, json::json_pointer(c.at));
        EXPECT_NE(error.find(c.entry), std::string::npos) << c.file << c.at << ": " << error;
        EXPECT_NE(error.find("known: "), std::string::npos) << c.file << c.at << ": " << error;
    }
}

}  // namespace
}  // namespace Corvane::Covertake
