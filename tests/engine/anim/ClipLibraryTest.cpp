/*
 * Checks that the "states" member of a JSON document becomes a library of animation clips, and
 * that bad input is refused with a useful message. One test parses a small good document and
 * samples the result. The next feeds in a table of broken documents and looks for expected
 * fragments in the text of each ContentError. The last loads the real poses.json from the content
 * directory and checks properties that the data itself must keep, so editing that file can fail
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/ClipLibrary.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/content/ContentError.h"

namespace engine::test {
namespace {

std::filesystem::path ContentDir() {
    // Four parent steps lead from this source file through anim, engine and tests to the
    // repository root. Moving the file to another depth changes how many are needed.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

// Members other than "states" belong to other readers of the file and are left alone.
constexpr const char* kGood = R"({
  "states": [
    { "name": "Idle", "length": 3, "keys": [ { "time": 0, "joints": { "head": [0, 5, 0] } } ] },
    { "name": "Jump", "length": 1.5, "keys": [
        { "time": 0, "joints": { "upperArmL": [0, 0, -10] } },
        { "time": 0.5, "joints": { "upperArmL": [0, 0, -120], "head": [-10, 0, 0] }, "root": [0, 0.3, 0] } ] }
  ],
  "poses": [ { "state": "Jump", "picture": "poses/Jump.png", "windows": [ { "start": 40, "end": 60 } ] } ]
})";

TEST(ClipLibraryTest, ReadsTheStatesAsClips) {
    const ClipLibrary library = ParseClipLibrary(kGood, "poses.json");
    ASSERT_EQ(library.clips.size(), 2u);
    EXPECT_EQ(library.clips[0]->Name(), "Idle");
    const auto jump = library.FindClip("Jump");
    // A fatal check, because the lines below dereference the clip.
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->Length(), 1.5f);
    EXPECT_EQ(library.FindClip("Squat"), nullptr);

    // Every key is a whole pose: the head, left out of the first key, is at rest there.
    const int head = jump->FindChannel("head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(jump->SampleEuler(head, 0.0), glm::vec3(0.0f));
    // Sample times use the unit of the key times, a fraction of the loop and not seconds: 0.5
    // lands on the second key although the clip's length is 1.5.
    EXPECT_EQ(jump->SampleEuler(head, 0.5), glm::vec3(-10, 0, 0));
    EXPECT_EQ(jump->SampleRootOffset(0.0), glm::vec3(0.0f));
    EXPECT_NEAR(jump->SampleRootOffset(0.5).y, 0.3f, 1e-6f);
}

TEST(ClipLibraryTest, RejectsBadStatesNamingTheFileAndTheEntry) {
    struct Case {
        const char* name;
        // Owned strings rather than literals, since the huge joint name case joins its document
        // and its expected fragment at run time.
        std::string json;
        std::vector<std::string> fragments;
    } cases[] = {
        {"key time of 1", R"({"states":[{"name":"Wave","length":1,"keys":[{"time":1.0}]}]})",
         {"states[0] ('Wave') keys[0]", "[0, 1)"}},
        {"two keys at one time",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0.5,"joints":{"head":[0,0,0]}},{"time":0.5}]}]})",
         {"states[0] ('Wave') keys[1]", "two keys"}},
        {"unknown joint", R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{"tail":[0,0,0]}}]}]})",
         {"states[0] ('Wave') keys[0]", "names no joint 'tail'"}},
        {"angles that are not three numbers",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{"head":[0,0]}}]}]})",
         {"joint 'head'", "three numbers"}},
        {"an angle past a float", R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{"head":[0,1e300,0]}}]}]})",
         {"joint 'head'", "not finite"}},
        {"repeated state",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0}]},{"name":"Wave","length":2,"keys":[{"time":0}]}]})",
         {"states[1] ('Wave')", "repeats the state name 'Wave'"}},
        {"zero length", R"({"states":[{"name":"Wave","length":0,"keys":[{"time":0}]}]})", {"states[0] ('Wave')", "\"length\""}},
        {"length past a double", R"({"states":[{"name":"Wave","length":1e400,"keys":[{"time":0}]}]})",
         {"poses.json", "states[0].length", "out of range"}},
        {"state without keys", R"({"states":[{"name":"Wave","length":1,"keys":[]}]})", {"states[0] ('Wave')", "no keys"}},
        {"huge joint name", R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{")" + std::string(100000, 'x') +
                                R"(":[0,0,0]}}]}]})",
         {"states[0] ('Wave') keys[0]", "names no joint '" + std::string(40, 'x') + "…'"}},
        {"not JSON", R"({"states": [)", {"poses.json", "not valid JSON"}},
        {"no states", R"({"poses": []})", {"poses.json", "\"states\""}},
        {"empty states", R"({"states": []})", {"poses.json", "\"states\" is empty"}},
    };
    for (const Case& c : cases) {
        try {
            ParseClipLibrary(c.json, "poses.json");
            // Reached only when the parser returned normally. An exception of another type is not
            // caught here and fails the whole test, so the type of the error is checked as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            for (const auto& fragment : c.fragments) {
                EXPECT_NE(message.find(fragment), std::string::npos) << c.name << ": " << message.substr(0, 300);
            }
            // The cap applies to every case but matters for the joint name of 100000 characters:
            // the message may quote its first 40 and an ellipsis, not the whole name.
            EXPECT_LT(message.size(), 300u) << c.name;
        }
    }
    EXPECT_THROW(LoadClipLibrary(ContentDir() / "no-such-file.json"), ContentError);
}

TEST(ClipLibraryTest, ShippedStatesIncludeIdleAndEachMovesAJoint) {
    const ClipLibrary library = LoadClipLibrary(ContentDir() / "poses.json");
    ASSERT_TRUE(library.FindClip("Idle"));
    ASSERT_GE(library.clips.size(), 7u);
    for (const auto& clip : library.clips) {
        EXPECT_GT(clip->Length(), 0.0f) << clip->Name();
        bool moves = false;
        // A negative channel means that the clip has no track for the joint, so one joint with a
        // channel of 0 or more is enough.
        for (const auto& joint : kHumanoidJoints) moves = moves || clip->FindChannel(joint.name) >= 0;
        EXPECT_TRUE(moves) << clip->Name() << " moves no joint";
    }
}

}  // namespace
}  // namespace engine::test
