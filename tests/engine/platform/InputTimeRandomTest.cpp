#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {

struct Frame {
    std::vector<bool> events;  // button changes queued before the frame (true = press)
    bool down, up, held;
};

TEST(InputTest, ButtonStatesPerFrame) {
    Input::Reset();
    const Frame frames[] = {
        {{true}, true, false, true},           // press
        {{}, false, false, true},              // still held
        {{false}, false, true, false},         // release
        {{}, false, false, false},             // idle
        {{true, false}, true, true, true},     // press and release between two frames
        {{}, false, false, false},
        {{true, true}, true, false, true},     // a second press while down is no new press
    };
    int index = 0;
    for (const Frame& f : frames) {
        for (bool press : f.events) Input::QueueButton(0, press);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down) << "frame " << index;
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up) << "frame " << index;
        EXPECT_EQ(Input::GetMouseButton(0), f.held) << "frame " << index;
        ++index;
    }
    EXPECT_FALSE(Input::GetMouseButtonDown(7)) << "unknown buttons are never down";
}

TEST(InputTest, PositionIsLatchedAndKeepsItsLastValue) {
    Input::Reset();
    Input::QueuePosition({100, 200});
    EXPECT_EQ(Input::MousePosition(), glm::vec2(0, 0)) << "not before the next frame";
    Input::BeginFrame();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 200));
    Input::BeginFrame();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 200));
}

TEST(TimeTest, ScaleCapAndRealTime) {
    Time::Reset();
    Time::BeginFrame(0.25);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    Time::TimeScale(0.0f);
    Time::BeginFrame(0.25);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::RealTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.25f);
    Time::TimeScale(2.0f);
    Time::BeginFrame(5.0);  // a long stall is capped
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), static_cast<float>(Time::kMaxDeltaTime));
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
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(Random::Range(4, 4), 4);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(5, 2);  // reversed: (2, 5]
        EXPECT_GT(v, 2);
        EXPECT_LE(v, 5);
    }
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

TEST(RandomTest, SameSeedSameSequenceAndRealRangesIncludeBothEnds) {
    Random::Seed(77);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(77);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    EXPECT_EQ(Random::DrawCount(), 10u);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
}

}  // namespace
}  // namespace engine
