/*
 * Checks the library that pairs animation states with poses, where a pose names a state, a picture
 * and windows of the loop in percent. The first tests parse inline documents, one good and many
 * broken, and compare values or error text. The last test loads the shipped poses.json and judges
 * the animation itself: each pose must start and end in the Idle stance, move far from it at its
 * key moment, and differ from every other pose. The helpers JointAt and KeyTime turn a pose into
 * joint rotations at a loop time for those comparisons.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/PoseLibrary.h"
#include "engine/content/ContentError.h"
#include "engine/math/Quaternion.h"

namespace engine::test {
namespace {

std::filesystem::path ContentDir() {
    // Climbs from this source file to the repository root, which holds the content directory. The
    // number of steps depends on this file's place in tests/engine/anim.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

// The second window starts and ends at 5 on purpose: a window of a single point is accepted, and
// only a start above the end is an error.
constexpr const char* kGood = R"({
  "states": [
    { "name": "Idle", "length": 3, "keys": [ { "time": 0, "joints": { "head": [0, 5, 0] } } ] },
    { "name": "Jump", "length": 1.5, "keys": [
        { "time": 0, "joints": { "upperArmL": [0, 0, -10] } },
        { "time": 0.5, "joints": { "upperArmL": [0, 0, -120], "head": [-10, 0, 0] }, "root": [0, 0.3, 0] } ] }
  ],
  "poses": [ { "state": "Jump", "picture": "poses/Jump.png", "windows": [ { "start": 40, "end": 60 }, { "start": 5, "end": 5 } ] } ]
})";

TEST(PoseLibraryTest, ReadsStatesAndPoses) {
    const PoseLibrary library = ParsePoseLibrary(kGood, "poses.json");
    ASSERT_EQ(library.states.size(), 2u);
    const auto jump = library.FindState("Jump");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->Length(), 1.5f);
    EXPECT_EQ(library.FindState("Squat"), nullptr);
    // Fatal, as are the size checks around it, because the next lines index into the vectors.
    ASSERT_EQ(library.poses.size(), 1u);
    EXPECT_EQ(library.poses[0].state, "Jump");
    EXPECT_EQ(library.poses[0].picture, "poses/Jump.png");
    ASSERT_EQ(library.poses[0].windows.size(), 2u);
    EXPECT_EQ(library.poses[0].windows[0].start, 40);
    // Windows keep the order of the document, and so the second one here is the one that ends at
    // 5.
    EXPECT_EQ(library.poses[0].windows[1].end, 5);

    // Every key is a whole pose: the head, left out of the first key, is at rest there.
    const int head = jump->FindChannel("head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(jump->SampleEuler(head, 0.0), glm::vec3(0.0f));
    EXPECT_EQ(jump->SampleEuler(head, 0.5), glm::vec3(-10, 0, 0));
    EXPECT_EQ(jump->SampleRootOffset(0.0), glm::vec3(0.0f));
    EXPECT_NEAR(jump->SampleRootOffset(0.5).y, 0.3f, 1e-6f);
}

TEST(PoseLibraryTest, RejectsBadEntriesNamingTheFileAndTheEntry) {
    // Each document breaks one rule and is otherwise complete, so that the parser can't stop at a
    // different error first. The fragments are parts of the message, which leaves the rest of its
    // wording free to change.
    struct Case {
        const char* name;
        const char* json;
        std::vector<const char*> fragments;
    } cases[] = {
        {"pose without a state",
         R"({"states":[{"name":"Idle","length":1,"keys":[{"time":0}]}],"poses":[{"picture":"a.png","windows":[{"start":1,"end":2}]}]})",
         {"poses.json", "poses[0]", "names no state"}},
        {"pose naming an unknown state",
         R"({"states":[{"name":"Idle","length":1,"keys":[{"time":0}]}],"poses":[{"state":"Jmp","picture":"a.png","windows":[{"start":1,"end":2}]}]})",
         {"poses[0] ('Jmp')", "names no state", "'Jmp' is not among the states"}},
        {"window start above end",
         R"({"states":[{"name":"Jump","length":1,"keys":[{"time":0}]}],"poses":[{"state":"Jump","picture":"a.png","windows":[{"start":10,"end":20},{"start":60,"end":40}]}]})",
         {"poses[0] ('Jump') windows[1]", "starts at 60, above its end 40"}},
        {"window beyond the loop",
         R"({"states":[{"name":"Jump","length":1,"keys":[{"time":0}]}],"poses":[{"state":"Jump","picture":"a.png","windows":[{"start":90,"end":120}]}]})",
         {"windows[0]", "0..100"}},
        {"pose without windows",
         R"({"states":[{"name":"Jump","length":1,"keys":[{"time":0}]}],"poses":[{"state":"Jump","picture":"a.png","windows":[]}]})",
         {"poses[0] ('Jump')", "no windows"}},
        {"pose without a picture",
         R"({"states":[{"name":"Jump","length":1,"keys":[{"time":0}]}],"poses":[{"state":"Jump","windows":[{"start":1,"end":2}]}]})",
         {"poses[0] ('Jump')", "\"picture\""}},
        {"key time of 1",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":1.0}]}],"poses":[]})",
         {"states[0] ('Wave') keys[0]", "[0, 1)"}},
        {"two keys at one time",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0.5,"joints":{"head":[0,0,0]}},{"time":0.5}]}],"poses":[]})",
         {"states[0] ('Wave') keys[1]", "two keys"}},
        {"unknown joint",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{"tail":[0,0,0]}}]}],"poses":[]})",
         {"states[0] ('Wave') keys[0]", "names no joint 'tail'"}},
        {"angles that are not three numbers",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0,"joints":{"head":[0,0]}}]}],"poses":[]})",
         {"joint 'head'", "three numbers"}},
        {"repeated state",
         R"({"states":[{"name":"Wave","length":1,"keys":[{"time":0}]},{"name":"Wave","length":2,"keys":[{"time":0}]}],"poses":[]})",
         {"states[1] ('Wave')", "repeats the state name"}},
        {"zero length", R"({"states":[{"name":"Wave","length":0,"keys":[{"time":0}]}],"poses":[]})",
         {"states[0] ('Wave')", "\"length\""}},
        {"state without keys", R"({"states":[{"name":"Wave","length":1,"keys":[]}],"poses":[]})",
         {"states[0] ('Wave')", "no keys"}},
        {"not JSON", R"({"states": [)", {"poses.json", "not valid JSON"}},
        {"no states", R"({"poses": []})", {"poses.json", "\"states\""}},
    };
    for (const Case& c : cases) {
        try {
            ParsePoseLibrary(c.json, "poses.json");
            // A document that parses is a failure of its case, but not a fatal one, so the
            // remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            for (const char* fragment : c.fragments) {
                // Each fragment is searched for separately, so their order in the message doesn't
                // matter.
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << c.name << ": " << e.what();
            }
        }
    }
    // A file that can't be read must give the same error type as bad content, so a caller needs
    // only one handler.
    EXPECT_THROW(LoadPoseLibrary(ContentDir() / "no-such-file.json"), ContentError);
}

// The joint's rotation in the state at a loop time (rest when the state does not move it).
glm::quat JointAt(const AnimationClip& clip, std::string_view joint, double time) {
    // The lookup gives a negative number for a joint without a track, which must not be passed on
    // as a channel. Returning the identity lets clips be compared joint by joint even when they
    // move different joints.
    const int channel = clip.FindChannel(joint);
    return channel < 0 ? IdentityRotation() : clip.SampleRotation(channel, time);
}

// Gives the middle of the pose's first window as a fraction of the loop. The factor 0.005 halves
// the sum and turns percent into a fraction: 40 and 60 give 100 * 0.005 = 0.5. Later windows play
// no part. The pose must have at least one window, which the parser ensures by rejecting an empty
// list.
float KeyTime(const PoseEntry& pose) {
    return 0.005f * static_cast<float>(pose.windows.front().start + pose.windows.front().end);
}

TEST(ShippedPosesTest, EnoughDistinctKeyPosesThatLoopFromTheIdleStance) {
    const PoseLibrary library = LoadPoseLibrary(ContentDir() / "poses.json");
    const auto idle = library.FindState("Idle");
    // Idle is the reference for every comparison below, so the test can't go on without it.
    ASSERT_TRUE(idle);
    ASSERT_GE(library.poses.size(), 6u);
    for (const PoseEntry& pose : library.poses) {
        const auto clip = library.FindState(pose.state);
        ASSERT_TRUE(clip) << pose.state;
        // Idle measured against itself would show no movement and could never pass the check on
        // the strongest joint.
        EXPECT_NE(pose.state, "Idle");
        EXPECT_TRUE(std::filesystem::exists(ContentDir() / pose.picture)) << pose.picture;
        // Collects the largest turn of any single joint away from Idle, since a pose may move one
        // limb and leave the others at rest.
        float strongest = 0.0f;
        for (const auto& joint : kHumanoidJoints) {
            // A trigger cuts from Idle into the pose at time 0 and the pose repeats from its own end, so
            // both ends meet Idle's first stance.
            EXPECT_LT(AngleBetween(JointAt(*clip, joint.name, 0.0), JointAt(*idle, joint.name, 0.0)), 0.5f)
                << pose.state << " starts away from the Idle stance at " << joint.name;
            // Key times lie in [0, 1), so 0.999 serves as the last moment of the loop. A clip
            // whose final key is far from its first and does not lead back to it would fail here.
            EXPECT_LT(AngleBetween(JointAt(*clip, joint.name, 0.999), JointAt(*clip, joint.name, 0.0)), 0.5f)
                << pose.state << " pops at the loop's end at " << joint.name;
            // The pose is taken at its key time but Idle at time 0, so the movement within the
            // Idle loop doesn't affect the result.
            strongest = std::max(strongest, AngleBetween(JointAt(*clip, joint.name, KeyTime(pose)),
                                                          JointAt(*idle, joint.name, 0.0)));
        }
        EXPECT_GT(strongest, 60.0f) << pose.state << "'s key pose is too close to standing still";
    }
    // Every two key poses differ clearly somewhere.
    for (std::size_t a = 0; a < library.poses.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a pose with itself. Six poses give
        // 15 pairs.
        for (std::size_t b = a + 1; b < library.poses.size(); ++b) {
            const auto& pa = library.poses[a];
            const auto& pb = library.poses[b];
            float difference = 0.0f;
            for (const auto& joint : kHumanoidJoints) {
                // The states can be dereferenced here because the loop above has already left the
                // test if any pose named a missing one. As before, the largest joint difference
                // counts: two poses may share most of their stance if one joint tells them apart.
                difference = std::max(difference,
                                      AngleBetween(JointAt(*library.FindState(pa.state), joint.name, KeyTime(pa)),
                                                   JointAt(*library.FindState(pb.state), joint.name, KeyTime(pb))));
            }
            EXPECT_GT(difference, 40.0f) << pa.state << " and " << pb.state << " look alike";
        }
    }
}

}  // namespace
}  // namespace engine::test
