#include <gtest/gtest.h>

#include "engine/anim/ClipLibrary.h"
#include "engine/content/ContentError.h"
#include "game/studio/PoseEntry.h"

namespace Corvane::Covertake {
namespace {

constexpr const char* kStates = R"("states": [
    { "name": "Idle", "length": 3, "keys": [ { "time": 0 } ] },
    { "name": "Jump", "length": 1.5, "keys": [ { "time": 0, "joints": { "head": [0, 5, 0] } } ] },
    { "name": "Wave", "length": 2, "keys": [ { "time": 0, "joints": { "head": [0, 9, 0] } } ] } ])";

std::string File(const std::string& poses) { return std::string("{") + kStates + R"(, "poses": )" + poses + "}"; }

std::vector<PoseEntry> Parse(const std::string& text) {
    const engine::ClipLibrary clips = engine::ParseClipLibrary(text, "poses.json");
    return ParsePoseEntries(text, "poses.json", clips);
}

TEST(PoseEntryTest, ReadsPosesWithTheirPictureAndWindows) {
    const auto poses = Parse(File(R"([
        { "state": "Jump", "picture": "poses/Jump.png", "windows": [ { "start": 40, "end": 60 }, { "start": 5, "end": 5 } ] },
        { "state": "Wave", "picture": "poses/Wave.png", "windows": [ { "start": 0, "end": 100 } ] } ])"));
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].state, "Jump");
    EXPECT_EQ(poses[0].picture, "poses/Jump.png");
    ASSERT_EQ(poses[0].windows.size(), 2u);
    EXPECT_EQ(poses[0].windows[0].StartValue(), 40);
    EXPECT_EQ(poses[0].windows[1].EndValue(), 5);
    EXPECT_FLOAT_EQ(poses[0].KeyPoseTime(), 0.5f) << "the centre of the first window";
    EXPECT_FLOAT_EQ(poses[1].KeyPoseTime(), 0.5f);
    EXPECT_TRUE(Parse(File("[]")).empty());
}

TEST(PoseEntryTest, RejectsBadPosesNamingTheFileAndTheEntry) {
    const std::string huge(1 << 20, 'J');
    struct Case {
        const char* name;
        std::string poses;
        std::vector<std::string> fragments;
    } cases[] = {
        {"pose without a state", R"([{"picture":"a.png","windows":[{"start":1,"end":2}]}])",
         {"poses.json", "poses[0]", "names no state"}},
        {"pose naming an unknown state", R"([{"state":"Jmp","picture":"a.png","windows":[{"start":1,"end":2}]}])",
         {"poses[0] ('Jmp')", "names no state", "'Jmp' is not among the states"}},
        {"window start above end", R"([{"state":"Jump","picture":"a.png","windows":[{"start":10,"end":20},{"start":60,"end":40}]}])",
         {"poses[0] ('Jump') windows[1]", "starts at 60, above its end 40"}},
        {"window beyond the loop", R"([{"state":"Jump","picture":"a.png","windows":[{"start":90,"end":120}]}])",
         {"windows[0]", "0..100"}},
        {"window bound past the signed range", R"([{"state":"Jump","picture":"a.png","windows":[{"start":0,"end":18446744073709551615}]}])",
         {"windows[0]", "\"end\" is out of range"}},
        {"pose without windows", R"([{"state":"Jump","picture":"a.png","windows":[]}])", {"poses[0] ('Jump')", "no windows"}},
        {"pose without a picture", R"([{"state":"Jump","windows":[{"start":1,"end":2}]}])", {"poses[0] ('Jump')", "\"picture\""}},
        {"two poses of one state",
         R"([{"state":"Jump","picture":"a.png","windows":[{"start":1,"end":2}]},{"state":"Wave","picture":"b.png","windows":[{"start":1,"end":2}]},)"
         R"({"state":"Jump","picture":"c.png","windows":[{"start":3,"end":4}]}])",
         {"poses[2] ('Jump')", "repeats the state of an earlier pose"}},
        {"a key written twice", R"([{"state":"Jump","picture":"a.png","picture":"b.png","windows":[{"start":1,"end":2}]}])",
         {"poses.json", "poses[0]", "repeats the key 'picture'"}},
        {"a huge state name", R"([{"state":")" + huge + R"(","picture":"a.png","windows":[{"start":1,"end":2}]}])",
         {"poses[0] ('" + std::string(40, 'J') + "…')", "names no state"}},
        {"poses not a list", R"({"state":"Jump"})", {"poses.json", "\"poses\" is not an array"}},
        {"a misspelt pose member", R"([{"state":"Jump","pictrue":"a.png","windows":[{"start":1,"end":2}]}])",
         {"poses[0] ('Jump')", "has an unknown member 'pictrue' (known: state, picture, windows)"}},
        {"a misspelt window member", R"([{"state":"Jump","picture":"a.png","windows":[{"start":1,"stop":2}]}])",
         {"poses[0] ('Jump') windows[0]", "has an unknown member 'stop'"}},
    };
    for (const Case& c : cases) {
        try {
            Parse(File(c.poses));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(message.find(fragment), std::string::npos) << c.name << ": " << message.substr(0, 300);
            }
            EXPECT_LT(message.size(), 300u) << c.name << ": the message quotes too much";
        }
    }
}

}  // namespace
}  // namespace Corvane::Covertake
