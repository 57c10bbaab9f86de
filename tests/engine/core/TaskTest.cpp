/*
 * Checks that a Task runs at once up to its first unfinished await and is then resumed by a frame,
 * a Completion or the end of a routine. Results and exceptions reach the caller through Result or
 * co_await, while a forgotten task is counted by DetachedTaskCount until it ends. Many bodies are
 * capturing lambdas: their coroutine reaches the captures through the lambda object, so that
 * object must outlive every resumption. The last tests cover what happens to awaiters when the
 * world is torn down or a routine is stopped.
 */
#include <gtest/gtest.h>

#include "engine/async/Awaiters.h"
#include "engine/async/Completion.h"
#include "engine/async/Task.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

Task<int> Immediate(int value) { co_return value; }

Task<int> AfterFrames(int frames, int value) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return value;
}

// Waits a frame first, so the exception is thrown during a Step and not inside the call that
// creates the task.
Task<int> Failing() {
    co_await NextFrame();
    throw std::runtime_error("stage broke");
}

Task<void> AwaitFailing(std::string* caught) {
    try {
        co_await Failing();
    } catch (const std::exception& e) {
        *caught = e.what();
    }
}

class TaskTest : public ::testing::Test {
protected:
    TestWorld world{TestWorldOptions{.fixedStep = 1.0 / 64.0}};
};

TEST_F(TaskTest, RunsEagerlyAndAFinishedAwaitCostsNoFrame) {
    int frameSeen = -1;
    auto body = [&]() -> Task<int> {
        int a = co_await Immediate(2);
        int b = co_await Immediate(3);
        frameSeen = world.GetWorld().FramesRun();
        co_return a + b;
    };
    Task<int> task = body();
    ASSERT_TRUE(task.IsDone()) << "nothing unfinished was awaited, so it completed inside the call";
    EXPECT_EQ(task.Result(), 5);
    // Zero frames have run: both awaits found a finished task and went straight on.
    EXPECT_EQ(frameSeen, 0);
}

TEST_F(TaskTest, NextFrameResumesOncePerFrame) {
    Task<int> task = AfterFrames(3, 7);
    // The first NextFrame is already awaited inside the call, so each of the three frames ends one
    // pass of the loop.
    EXPECT_EQ(world.StepUntilDone(task, 10), 3);
    EXPECT_EQ(task.Result(), 7);
}

TEST_F(TaskTest, ExceptionsTravelToTheAwaiter) {
    std::string caught;
    Task<void> task = AwaitFailing(&caught);
    world.Step();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(caught, "stage broke");
    // The awaiter caught the exception, so it counts as observed and nothing is logged.
    EXPECT_EQ(world.Logs().CountErrors(), 0);
}

TEST_F(TaskTest, AnUnobservedFailureOfAForgottenTaskIsLogged) {
    Failing().Forget();
    // The task is still suspended at NextFrame here; it throws only in the Step below.
    EXPECT_EQ(world.Logs().CountErrors("stage broke"), 0);
    world.Step();
    EXPECT_EQ(world.Logs().CountErrors("stage broke"), 1);
    EXPECT_EQ(DetachedTaskCount(), 0);
}

TEST_F(TaskTest, SecondsCountFromTheNextFrame) {
    auto wait = []() -> Task<void> { co_await Seconds(0.25f); };
    Task<void> task = wait();
    EXPECT_EQ(world.StepUntilDone(task, 100), 16);  // 0.25 s at 64 frames a second
}

TEST_F(TaskTest, EndOfFrameResumesInTheSameFrameAfterTheUpdates) {
    std::vector<std::string> log;
    class Recorder : public Component {
    public:
        std::vector<std::string>* log = nullptr;

    protected:
        void OnUpdate() override { log->push_back("update"); }
    };
    world.Create("recorder")->AddComponent<Recorder>()->log = &log;
    world.Step();
    // Drops whatever the recorder wrote in its first frame, so the comparison covers one frame
    // only.
    log.clear();
    auto body = [&]() -> Task<void> {
        co_await NextFrame();
        log.push_back("next frame");
        co_await EndOfFrame();
        log.push_back("end of frame");
    };
    Task<void> task = body();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"next frame", "update", "end of frame"}))
        << "next-frame continuations run before the updates, end-of-frame ones after";
    EXPECT_TRUE(task.IsDone());
}

TEST_F(TaskTest, CompletionResumesItsAwaitersWithTheValue) {
    Completion<int> pending;
    // co_await binds tighter than +, so this adds 1 to the awaited value: 41 gives 42.
    auto body = [&]() -> Task<int> { co_return co_await pending + 1; };
    Task<int> first = body();
    Task<int> second = body();
    world.Step(3);
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(pending.SetResult(41));
    EXPECT_FALSE(pending.SetResult(99)) << "the first value stands";
    // No Step lies between SetResult and these reads, so both awaiters were resumed inside
    // SetResult.
    EXPECT_EQ(first.Result(), 42);
    EXPECT_EQ(second.Result(), 42);
    Task<int> late = body();
    EXPECT_TRUE(late.IsDone()) << "an already completed completion costs no frame";
}

class Host : public Component {};

// Takes three frames after the start: one for each null yield, and one more after the yielded
// value before the body ends.
Routine YieldsVerdict() {
    co_yield nullptr;
    co_yield nullptr;
    co_yield true;
}

TEST_F(TaskTest, AwaitingARoutineGivesItsLastYieldedValue) {
    Host* host = world.Create("host")->AddComponent<Host>();
    auto body = [&]() -> Task<std::optional<bool>> { co_return co_await host->StartRoutine(YieldsVerdict()); };
    Task<std::optional<bool>> task = body();
    EXPECT_EQ(world.StepUntilDone(task, 10), 3);
    EXPECT_EQ(task.Result(), std::optional<bool>(true));
}

TEST_F(TaskTest, AnOperationWaitingWhenTheWorldEndsIsFreed) {
    Completion<int> never;
    auto body = [&]() -> Task<void> {
        co_await AfterFrames(1, 0);
        // Reached in the first frame, once AfterFrames(1, 0) is done. Nothing sets this
        // completion, so the task stays suspended and is the one counted below.
        co_await never;
    };
    body().Forget();
    world.Step(2);
    EXPECT_EQ(DetachedTaskCount(), 1);
    // The world's teardown frees it; the sanitizer build reports a leak if it does not.
}

TEST_F(TaskTest, AwaitingAnEmptyTaskThrows) {
    Task<int> empty;
    auto body = [&]() -> Task<void> { co_await std::move(empty); };
    // The throw happens at the await inside the coroutine, so this call returns normally and the
    // error waits in the task until Result rethrows it.
    Task<void> task = body();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), EmptyTaskError);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Cannot finish by itself, so an awaiter of it can go on only if the routine is stopped.
Routine Forever() {
    for (;;) co_yield nullptr;
}

TEST(WorldTeardownTest, OperationsAwaitingStoppedRoutinesDoNotResumeDuringTeardown) {
    // Declared outside the block so that it can still be read after the world is gone.
    bool resumed = false;
    {
        TestWorld world;
        Host* host = world.Create("host")->AddComponent<Host>();
        auto body = [&]() -> Task<void> {
            co_await host->StartRoutine(Forever());
            resumed = true;  // would touch a world that is being torn down
        };
        body().Forget();
        world.Step(2);
    }
    EXPECT_FALSE(resumed);
}

TEST(WorldTeardownTest, DeactivationStillWakesTheAwaiterOfAStoppedRoutine) {
    TestWorld world;
    Host* host = world.Create("host")->AddComponent<Host>();
    auto body = [&]() -> Task<bool> {
        co_await host->StartRoutine(Forever());
        co_return true;
    };
    Task<bool> task = body();
    world.Step(2);
    // Stops the routine and resumes its awaiter before returning, since no Step follows. Teardown,
    // in the test above, also stops the routine but must leave the awaiter suspended.
    host->GetSceneObject()->SetActive(false);
    ASSERT_TRUE(task.IsDone()) << "a stopped routine has ended; its awaiter goes on";
    EXPECT_TRUE(task.Result());
}

}  // namespace
}  // namespace engine::test
