/*
 * Checks the per-frame input state, the frame clock and the seeded random numbers. Input changes
 * are queued at any time and become visible together at BeginFrame, so the tests queue, begin a
 * frame and then read. Time, Random and the current Input are reached through static calls, so
 * their tests first set a known state with Reset, Seed or MakeCurrent, and the input and clock
 * tests put it back at the end.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {

// One row of the button script: what is queued before BeginFrame, and what the three readers must
// answer after it.
struct Frame {
    std::vector<ButtonChange> events;  // button changes queued before the frame
    bool down, up, held;
};

TEST(InputTest, ButtonStatesPerFrame) {
    Input input;
    constexpr ButtonChange kPress = ButtonChange::Press, kRelease = ButtonChange::Release;
    // In the fifth row both changes fall between two frames, so the button still counts as held
    // for that one frame. The idle row after it checks that neither edge is reported twice.
    const Frame frames[] = {
        {{kPress}, true, false, true},             // press
        {{}, false, false, true},                  // still held
        {{kRelease}, false, true, false},          // release
        {{}, false, false, false},                 // idle
        {{kPress, kRelease}, true, true, true},    // press and release between two frames
        {{}, false, false, false},
        {{kPress, kPress}, true, false, true},     // a second press while down is no new press
    };
    int index = 0;
    // One Input runs through all the rows, so each row starts from the button state the row before
    // it left; the order matters.
    for (const Frame& f : frames) {
        for (ButtonChange change : f.events) input.QueueButton(InputSource::Device, 0, change);
        input.BeginFrame();
        EXPECT_EQ(input.WentDown(0), f.down) << "frame " << index;
        EXPECT_EQ(input.WentUp(0), f.up) << "frame " << index;
        EXPECT_EQ(input.Held(0), f.held) << "frame " << index;
        ++index;
    }
    EXPECT_FALSE(input.WentDown(7)) << "unknown buttons are never down";
}

TEST(InputTest, PositionIsLatchedAndKeepsItsLastValue) {
    Input input;
    input.QueuePosition(InputSource::Device, {100, 200});
    EXPECT_EQ(input.Position(), glm::vec2(0, 0)) << "not before the next frame";
    input.BeginFrame();
    EXPECT_EQ(input.Position(), glm::vec2(100, 200));
    input.BeginFrame();
    EXPECT_EQ(input.Position(), glm::vec2(100, 200));
}

TEST(InputTest, StaticReadersReadTheCurrentInputAndNothingWithoutOne) {
    // The current input is shared by the whole process, so the test remembers it here and puts it
    // back at the end.
    Input* before = Input::Current();
    Input a;
    Input b;
    a.QueueButton(InputSource::Device, 0, ButtonChange::Press);
    a.QueuePosition(InputSource::Device, {5, 6});
    a.BeginFrame();
    Input::MakeCurrent(&a);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(5, 6));
    // Nothing was queued on b, so a press seen here would have leaked from a.
    Input::MakeCurrent(&b);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "another world's input is its own";
    Input::MakeCurrent(nullptr);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(0, 0));
    Input::MakeCurrent(before);
}

// A scripted run hears its script only: a mouse moving over the window changes nothing.
TEST(InputTest, OnlyTheSourceListenedToIsHeard) {
    Input input;
    input.Listen(InputSource::Script);
    input.QueuePosition(InputSource::Device, {900, 900});
    input.QueueButton(InputSource::Device, 0, ButtonChange::Press);
    input.QueuePosition(InputSource::Script, {10, 20});
    input.BeginFrame();
    EXPECT_FALSE(input.Held(0));
    EXPECT_EQ(input.Position(), glm::vec2(10, 20));
    input.QueueButton(InputSource::Script, 0, ButtonChange::Press);
    input.QueueButton(InputSource::Device, 0, ButtonChange::Release);
    // This move is queued after the scripted position, so if the device were heard it would win
    // and the last check would read 900.
    input.QueuePosition(InputSource::Device, {900, 900});
    input.BeginFrame();
    EXPECT_TRUE(input.WentDown(0));
    input.BeginFrame();
    EXPECT_TRUE(input.Held(0)) << "a device release does not end a scripted press";
    EXPECT_EQ(input.Position(), glm::vec2(10, 20));
}

TEST(InputTest, SwitchingSourcesReleasesWhatTheOldOneHeldAndDropsItsQueue) {
    Input input;
    input.QueueButton(InputSource::Device, 0, ButtonChange::Press);
    input.BeginFrame();
    ASSERT_TRUE(input.Held(0));
    // Queued after BeginFrame, so this move is still waiting when Listen switches the source.
    input.QueuePosition(InputSource::Device, {300, 300});
    input.Listen(InputSource::Script);
    // The forced release shows up as an ordinary WentUp in the next frame, not at the moment of
    // the switch.
    input.BeginFrame();
    EXPECT_TRUE(input.WentUp(0)) << "the old source's press ends, so readers see a whole press";
    EXPECT_FALSE(input.Held(0));
    EXPECT_EQ(input.Position(), glm::vec2(0, 0)) << "the old source's queued move is dropped";
    input.QueueButton(InputSource::Script, 0, ButtonChange::Press);
    input.BeginFrame();
    EXPECT_TRUE(input.WentDown(0)) << "the new source starts from a pointer that is up";
}

TEST(TimeTest, ScaleCapAndRealTime) {
    // The clock is static, so totals from earlier tests must be cleared before exact sums can be
    // checked.
    Time::Reset();
    Time::BeginFrame(0.25);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    Time::TimeScale(0.0f);
    Time::BeginFrame(0.25);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    // Real time adds both frames, 0.25 + 0.25 = 0.5, while the scaled total stays at 0.25 because
    // the second frame ran at scale 0.
    EXPECT_FLOAT_EQ(Time::RealTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.25f);
    Time::TimeScale(2.0f);
    Time::BeginFrame(5.0);  // a long stall is capped
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), static_cast<float>(Time::kMaxDeltaTime));
    // The cap is applied before the scale, so a scaled delta may exceed kMaxDeltaTime, here by a
    // factor of two.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), static_cast<float>(2 * Time::kMaxDeltaTime));
    EXPECT_EQ(Time::FrameCount(), 3);
    Time::Reset();
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBound) {
    Random::Seed(1);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
    }
    // An even spread gives about 1000 for each value. The fixed seed keeps the counts the same
    // from run to run.
    for (int count : seen) EXPECT_GT(count, 800);
    // An empty range returns its bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(Random::Range(4, 4), 4);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(5, 2);  // reversed: (2, 5]
        EXPECT_GT(v, 2);
        EXPECT_LE(v, 5);
    }
    // A range one wide at the bottom of int leaves a single allowed value.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

TEST(RandomTest, SameSeedSameSequenceAndRealRangesIncludeBothEnds) {
    Random::Seed(77);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(77);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    // Twenty numbers were drawn in all, so a count of 10 shows that Seed restarts the counter
    // together with the sequence.
    EXPECT_EQ(Random::DrawCount(), 10u);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
}

}  // namespace
}  // namespace engine
