/*
 * Pins down how a routine advances against the frame loop: when its steps run, what each kind of
 * yield waits for, and what ends it early. Each test starts a coroutine on the fixture's Runner,
 * drives frames through the TestWorld, and reads progress from counters or logs that the coroutine
 * writes through raw pointers. Those pointers lead to locals of the test, so the locals must stay
 * alive for as long as the routine can still be resumed.
 */
#include <gtest/gtest.h>

#include "engine/async/Routine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Time.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

class Runner : public Component {};

// Ends with frames + 1 in the counter: one increment before each yield and one after the loop, so
// 3 frames give 4.
Routine CountFrames(int* steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*steps;
        co_yield nullptr;
    }
    ++*steps;
}

class RoutineTest : public ::testing::Test {
protected:
    // A step that is exact in binary, so waits of whole seconds end on a known frame.
    TestWorld world{TestWorldOptions{.fixedStep = 1.0 / 64.0}};
    // Members initialise in declaration order: the object needs the world, and the runner needs
    // the object.
    SceneObject* object = world.Create("runner");
    Runner* runner = object->AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
    int steps = 0;
    RoutineRef ref = runner->StartRoutine(CountFrames(&steps, 3));
    // No frame has run yet, so this 1 comes from inside StartRoutine, which runs the body up to
    // its first yield.
    EXPECT_EQ(steps, 1);
    world.Step();
    EXPECT_EQ(steps, 2);
    world.Step(2);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(ref.IsDone());
    EXPECT_FALSE(ref.WasStopped());
}

Routine WaitSeconds(float seconds, bool* done) {
    co_yield Seconds(seconds);
    *done = true;
}

TEST_F(RoutineTest, SecondsCountScaledTimeFromTheNextFrameAndFreezeAtScaleZero) {
    bool done = false;
    runner->StartRoutine(WaitSeconds(0.5f, &done));
    // 0.5 s at 64 frames a second: 32 frames, not counting the one it started in.
    EXPECT_EQ(world.StepUntil([&] { return done; }, 100), 32);

    done = false;
    // 0.1 s is 6.4 steps of 1/64 s, so the limit of 20 frames below leaves room once the scale is
    // 1 again.
    runner->StartRoutine(WaitSeconds(0.1f, &done));
    Time::TimeScale(0.0f);
    world.Step(50);
    EXPECT_FALSE(done) << "frozen while the time scale is 0";
    Time::TimeScale(1.0f);
    EXPECT_GT(world.StepUntil([&] { return done; }, 20), 0);
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner 1");
    co_yield nullptr;
    log->push_back("inner 2");
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer 1");
    co_yield Inner(log);
    log->push_back("outer 2");
}

TEST_F(RoutineTest, YieldingARoutineRunsItsFirstStepAtOnceAndWaitsForIt) {
    std::vector<std::string> log;
    runner->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "inner 1"}));
    world.Step();
    // One frame covers both entries: the outer routine goes on in the same frame in which the
    // inner one ends.
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2"}));
}

TEST_F(RoutineTest, DeactivationStopsForGoodButDisablingDoesNot) {
    int steps = 0;
    RoutineRef ref = runner->StartRoutine(CountFrames(&steps, 100));
    runner->Enabled(false);
    world.Step(2);
    // One step at the start plus one for each of the two frames.
    EXPECT_EQ(steps, 3) << "a disabled component's routines go on";
    object->SetActive(false);
    // Checked with no frame in between, so the stop happens inside SetActive.
    EXPECT_TRUE(ref.WasStopped());
    object->SetActive(true);
    world.Step(3);
    EXPECT_EQ(steps, 3) << "re-activation does not resume a stopped routine";
}

Routine DeactivateSelf(SceneObject* object, int* after) {
    co_yield nullptr;
    // The stop arrives while this body is on the call stack, so it can only take effect at the
    // next yield.
    object->SetActive(false);
    ++*after;  // the step in progress finishes
    co_yield nullptr;
    ++*after;
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAfterThatStep) {
    int after = 0;
    RoutineRef ref = runner->StartRoutine(DeactivateSelf(object, &after));
    world.Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(ref.WasStopped());
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines) {
    int steps = 0;
    RoutineRef ref = runner->StartRoutine(CountFrames(&steps, 100));
    Destroy(object);
    world.Step();
    EXPECT_TRUE(ref.IsDone());
    // Sampled after the destroying frame, so the test does not depend on whether that frame still
    // ran a step.
    const int stepsAtDestruction = steps;
    world.Step(3);
    EXPECT_EQ(steps, stepsAtDestruction);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnErrorAndRunsNothing) {
    object->SetActive(false);
    int steps = 0;
    RoutineRef ref = runner->StartRoutine(CountFrames(&steps, 2));
    // Not even the first step runs, though the returned reference can still be queried and reads
    // as done.
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(ref.IsDone());
    EXPECT_EQ(world.Logs().CountErrors("inactive"), 1);
}

Routine Throws(int* steps) {
    ++*steps;
    co_yield nullptr;
    throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    int broken = 0;
    int healthy = 0;
    RoutineRef bad = runner->StartRoutine(Throws(&broken));
    runner->StartRoutine(CountFrames(&healthy, 5));
    world.Step(3);
    EXPECT_TRUE(bad.IsDone());
    // One step at the start plus three frames; the first of those is the frame in which the other
    // routine throws.
    EXPECT_EQ(healthy, 4);
    EXPECT_EQ(world.Logs().CountErrors("routine broke"), 1);
}

Routine EndOfFrameThenCount(std::vector<std::string>* log) {
    co_yield EndOfFrame();
    log->push_back("end of frame");
    co_yield nullptr;
    log->push_back("next frame");
}

class LateRecorder : public Component {
public:
    // Dereferenced without a check, so it must be set before the first late update.
    std::vector<std::string>* log = nullptr;

protected:
    void OnLateUpdate() override { log->push_back("late update"); }
};

TEST_F(RoutineTest, EndOfFrameResumesAfterTheLateUpdatesOfTheSameFrame) {
    std::vector<std::string> log;
    object->AddComponent<LateRecorder>()->log = &log;
    world.Step();  // starts the recorder
    log.clear();
    runner->StartRoutine(EndOfFrameThenCount(&log));
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late update", "end of frame"}));
    world.Step();
    // A null yield resumes before the late updates of its frame, hence "next frame" ahead of the
    // second "late update".
    EXPECT_EQ(log, (std::vector<std::string>{"late update", "end of frame", "next frame", "late update"}));
}

}  // namespace
}  // namespace engine::test
