#include <gtest/gtest.h>

#include "engine/platform/Time.h"
#include "game/support/CoroutineUtility.h"
#include "game/support/GamePause.h"
#include "tests/support/TestWorld.h"

namespace Stagecraft::Common {
namespace {

class Host : public engine::Component {};

class CoroutineUtilityTest : public ::testing::Test {
protected:
    ~CoroutineUtilityTest() override { Corvane::Covertake::SetGamePaused(false); }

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

TEST_F(CoroutineUtilityTest, LerpRunsInRealTimeWhateverTheTimeScale) {
    const float scales[] = {1.0f, 0.5f, 2.0f, 0.0f};
    for (float scale : scales) {
        engine::Time::TimeScale(scale);
        float last = 0.0f;
        engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::LerpCoroutine([&](float t) { last = t; }, 0.1f));
        const int frames = world.StepUntil([&] { return ref.IsDone(); }, 60);
        // 0.1 s at 60 frames a second of real time
        EXPECT_GE(frames, 6) << "time scale " << scale;
        EXPECT_LE(frames, 8) << "time scale " << scale;
        EXPECT_EQ(last, 1.0f) << "time scale " << scale;
    }
}

TEST_F(CoroutineUtilityTest, LerpHoldsStillWhileTheGameIsPausedAndGoesOnFromThereOnResume) {
    std::vector<float> calls;
    engine::RoutineRef ref = host->StartRoutine(CoroutineUtility::LerpCoroutine([&](float t) { calls.push_back(t); }, 0.5f));
    world.Step(10);
    ASSERT_FALSE(calls.empty());
    const float atPause = calls.back();
    EXPECT_GT(atPause, 0.2f);
    EXPECT_LT(atPause, 0.5f);

    // The pause menu's pause: time scale 0 and the player's pause together.
    engine::Time::TimeScale(0.0f);
    Corvane::Covertake::SetGamePaused(true);
    world.Step(2);  // the frame the pause began in still counts the step before it
    const float frozen = calls.back();
    const std::size_t callsBefore = calls.size();
    world.Step(120);  // two seconds of real time, four times the lerp's length
    EXPECT_FALSE(ref.IsDone()) << "a paused game holds its interpolations";
    ASSERT_GT(calls.size(), callsBefore) << "still called each frame while paused";
    for (std::size_t i = callsBefore; i < calls.size(); ++i) EXPECT_EQ(calls[i], frozen) << "call " << i;

    engine::Time::TimeScale(1.0f);
    Corvane::Covertake::SetGamePaused(false);
    const int rest = world.StepUntil([&] { return ref.IsDone(); }, 100);
    EXPECT_EQ(calls.back(), 1.0f);
    // About 30 frames in all were unpaused: the ones before the pause and the ones after it.
    EXPECT_GE(rest + 12, 30);
    EXPECT_LE(rest + 10, 33);
    // (The last call is the closing 1, after the fraction just past it.)
    for (std::size_t i = callsBefore; i + 2 < calls.size(); ++i) EXPECT_GE(calls[i + 1], calls[i]) << "never goes back";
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
