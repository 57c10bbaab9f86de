#include <gtest/gtest.h>

#include "engine/platform/Time.h"
#include "game/support/CoroutineUtility.h"
#include "tests/support/TestWorld.h"

namespace Stagecraft::Common {
namespace {

class Host : public engine::Component {};

class CoroutineUtilityTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    Host* host = world.Create("host")->AddComponent<Host>();
};

TEST_F(CoroutineUtilityTest, LerpCallsOncePerFrameWithRisingFractionsAndEndsWithExactlyOne) {
    std::vector<float> calls;
    engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::LerpCoroutine([&](float t) { calls.push_back(t); }, 0.5f));
    EXPECT_TRUE(calls.empty()) << "not called on the first frame";
    world.StepUntil([&] { return ref.IsDone(); }, 100);
    ASSERT_GE(calls.size(), 30u);
    EXPECT_LE(calls.size(), 33u);
    EXPECT_EQ(calls.back(), 1.0f);
    const float beforeLast = calls[calls.size() - 2];
    EXPECT_GT(beforeLast, 1.0f) << "the last frame first reports the fraction past the end";
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_GT(calls[i], calls[i - 1]);
}

TEST_F(CoroutineUtilityTest, LerpRunsInRealTimeWhileTheGameIsPaused) {
    engine::Time::TimeScale(0.0f);
    float last = 0.0f;
    engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::LerpCoroutine([&](float t) { last = t; }, 0.1f));
    const int frames = world.StepUntil([&] { return ref.IsDone(); }, 30);
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
    EXPECT_EQ(last, 1.0f);
}

TEST_F(CoroutineUtilityTest, LerpStopsCallingWhenItsObjectIsDeactivated) {
    int calls = 0;
    host->StartRoutine(CoroutineUtility::LerpCoroutine([&](float) { ++calls; }, 1.0f));
    world.Step(3);
    host->GetSceneObject()->SetActive(false);
    const int before = calls;
    world.Step(100);
    EXPECT_EQ(calls, before);
}

TEST_F(CoroutineUtilityTest, WaitForClickNeedsAFreshPressAndItsRelease) {
    world.PointerDown({10, 10});
    world.Step(2);  // the press frame is over; the button is still held
    engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::WaitForClick());
    world.Step(3);
    world.PointerUp();
    world.Step();
    EXPECT_FALSE(ref.IsDone()) << "a press from before the wait does not count";
    world.PointerDown({10, 10});
    world.Step();
    EXPECT_FALSE(ref.IsDone());
    world.PointerUp();
    world.Step();
    EXPECT_TRUE(ref.IsDone()) << "ends in the frame of the release";
}

TEST_F(CoroutineUtilityTest, APressAndReleaseInOneFrameEndTheWaitInThatFrame) {
    engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::WaitForClick());
    world.PointerDown({5, 5});
    world.PointerUp();
    world.Step();
    EXPECT_TRUE(ref.IsDone());
}

}  // namespace
}  // namespace Stagecraft::Common
