// Tasks and routines that belong to a component never resume into it once it is destroyed: the
// wait fails with MissingReference naming the component and its object, and the failure reaches
// whoever awaits. Run under the sanitizer build, a resumption into the freed component (the bodies
// below touch a member right after each wait) is reported as a use after free.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/async/Awaiters.h"
#include "engine/async/Completion.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

Routine Forever() {
    for (;;) co_yield nullptr;
}

Task<int> SevenAtEndOfFrame() {
    co_await EndOfFrame();
    co_return 7;
}

// Counts in a member after every wait, so a resumption into a destroyed worker touches freed memory.
class Worker : public Component {
public:
    int* pastWait = nullptr;  // outside the worker: counts resumptions that reached the body

    Task<int> NextFrameWait() {
        co_await NextFrame();
        co_return Touch();
    }
    Task<int> EndOfFrameWait() {
        co_await EndOfFrame();
        co_return Touch();
    }
    Task<int> SecondsWait() {
        co_await Seconds(10.0f);
        co_return Touch();
    }
    Task<int> RoutineWait() {
        co_await StartRoutine(Forever());
        co_return Touch();
    }
    Task<int> CompletionWait(Completion<int> pending) {
        co_await pending;
        co_return Touch();
    }
    Task<int> CaptureWait() {
        const int value = co_await SevenAtEndOfFrame();
        co_return Touch() + value;
    }
    Task<int> ClearsItsSceneFirst(Scene& scene) {
        scene.Clear();  // frees this worker: the body must not touch it again
        co_await NextFrame();
        co_return Touch();
    }
    Task<int> DestroysItselfFirst() {
        Destroy(GetSceneObject());
        co_await NextFrame();
        co_return Touch();
    }
    Task<int> AwaitsOtherWorker(Worker& other) {
        try {
            co_return co_await other.NextFrameWait();
        } catch (const MissingReference&) {
            co_return Touch() + 100;  // this worker is alive: it may go on after catching
        }
    }
    Routine MemberRoutine() {
        for (;;) {
            co_yield nullptr;
            Touch();
        }
    }

private:
    int Touch() {
        ++_touches;
        if (pastWait) ++*pastWait;
        return _touches;
    }
    int _touches = 0;
};

// Runs a call inside the update phase of the next frame. Destruction is carried out later in that
// frame, so a wait begun here is under way when its component goes (a wait begun between frames
// for the next frame would end before the destruction).
class DuringUpdate : public Component {
public:
    std::function<void()> call;

protected:
    void OnUpdate() override {
        if (auto run = std::exchange(call, nullptr)) run();
    }
};

class OwnerSafeTask : public ::testing::Test {
protected:
    OwnerSafeTask() { world.Step(); }

    Worker* MakeWorker(const std::string& name, Transform* parent = nullptr) {
        Worker* worker = world.Create(name, parent)->AddComponent<Worker>();
        worker->pastWait = &pastWait;
        return worker;
    }
    // Steps one frame with `call` run in its update phase.
    void StepWith(std::function<void()> call) {
        hook->call = std::move(call);
        world.Step();
    }

    TestWorld world{TestWorldOptions{.fixedStep = 1.0 / 64.0}};
    DuringUpdate* hook = world.Create("Hook")->AddComponent<DuringUpdate>();
    int pastWait = 0;
};

// The failure a finished task holds, or "" when it succeeded.
template <typename T>
std::string FailureOf(Task<T>& task) {
    try {
        task.Result();
    } catch (const MissingReference& e) {
        return e.what();
    }
    return "";
}

struct WaitCase {
    const char* name;
    std::function<Task<int>(Worker&)> start;
    const char* message;  // what the failure says after the component and object
};

const WaitCase kWaits[] = {
    {"next frame", [](Worker& w) { return w.NextFrameWait(); }, "was destroyed while its task waited."},
    {"end of frame", [](Worker& w) { return w.EndOfFrameWait(); }, "was destroyed while its task waited."},
    {"seconds", [](Worker& w) { return w.SecondsWait(); }, "was destroyed while its task waited."},
    {"routine", [](Worker& w) { return w.RoutineWait(); }, "was destroyed while its routine ran."},
    {"pending completion", [](Worker& w) { return w.CompletionWait(Completion<int>()); },
     "was destroyed while its task waited."},
    {"capture", [](Worker& w) { return w.CaptureWait(); }, "was destroyed while its task waited."},
};

TEST_F(OwnerSafeTask, EachKindOfWaitFailsInsteadOfResumingIntoTheDestroyedComponent) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = world.Create("Stage");
        Worker* worker = MakeWorker("Worker", &parent->GetTransform());
        Task<int> task;
        StepWith([&] {
            task = c.start(*worker);
            Destroy(parent);
        });
        // The task fails by the next frame's continuations at the latest, however long it was meant
        // to wait (seconds, a completion nobody will complete).
        EXPECT_NE(world.StepUntilDone(task, 1), -1);
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_EQ(FailureOf(task), std::string("engine::test::(anonymous namespace)::Worker on object 'Stage/Worker' ") +
                                       c.message);
        EXPECT_EQ(pastWait, 0) << "the body went on after its component was destroyed";
    }
    EXPECT_EQ(world.Logs().CountErrors(), 0) << "every failure was observed by its awaiter";
}

TEST_F(OwnerSafeTask, AForgottenTaskLogsTheLossAndItsFrameIsFreed) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.name);
        Worker* worker = MakeWorker("Forgotten");
        const int before = world.Logs().CountErrors("Worker on object 'Forgotten'");
        StepWith([&] {
            c.start(*worker).Forget();
            Destroy(worker->GetSceneObject());
        });
        world.Step();
        EXPECT_EQ(world.Logs().CountErrors("Worker on object 'Forgotten'"), before + 1);
        EXPECT_EQ(DetachedTaskCount(), 0);
    }
    EXPECT_EQ(pastWait, 0);
}

TEST_F(OwnerSafeTask, TheAwaiterOfALostTaskLearnsOfIt) {
    Worker* doomed = MakeWorker("Doomed");
    std::string caught;
    auto awaiter = [&](Worker& w) -> Task<bool> {
        try {
            co_await w.CompletionWait(Completion<int>());
        } catch (const MissingReference& e) {
            caught = e.what();
        }
        co_return true;
    };
    Task<bool> outer;
    StepWith([&] {
        outer = awaiter(*doomed);
        Destroy(doomed->GetSceneObject());
    });
    world.StepUntilDone(outer, 3);
    ASSERT_TRUE(outer.IsDone());
    EXPECT_TRUE(outer.Result()) << "an unbound awaiter goes on after catching";
    EXPECT_NE(caught.find("Worker on object 'Doomed' was destroyed"), std::string::npos) << caught;
}

TEST_F(OwnerSafeTask, ALiveComponentAwaitingADestroyedOnesTaskCatchesAndGoesOn) {
    Worker* survivor = MakeWorker("Survivor");
    Worker* doomed = MakeWorker("Doomed");
    Task<int> task;
    StepWith([&] {
        task = survivor->AwaitsOtherWorker(*doomed);
        Destroy(doomed->GetSceneObject());
    });
    EXPECT_NE(world.StepUntilDone(task, 3), -1);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 101) << "the survivor's body resumed (its first touch) after catching";
    EXPECT_EQ(pastWait, 1);
}

TEST_F(OwnerSafeTask, WhenBothDieTheAwaitingTaskFailsInItsOwnOwnersName) {
    // The first worker's body catches MissingReference around its await, but it is given up without
    // resuming, so its catch (which touches the worker) never runs.
    Worker* first = MakeWorker("First");
    Worker* second = MakeWorker("Second");
    Task<int> task;
    StepWith([&] {
        task = first->AwaitsOtherWorker(*second);
        Destroy(first->GetSceneObject());
        Destroy(second->GetSceneObject());
    });
    EXPECT_NE(world.StepUntilDone(task, 3), -1);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_NE(FailureOf(task).find("on object 'First'"), std::string::npos) << FailureOf(task);
    EXPECT_EQ(pastWait, 0);
}

TEST_F(OwnerSafeTask, DestroyingTheOwnerInsideTheBodyBeforeTheFirstWait) {
    Worker* worker = MakeWorker("Self Destroying");
    Task<int> task;
    StepWith([&] { task = worker->DestroysItselfFirst(); });
    ASSERT_FALSE(task.IsDone()) << "destruction is deferred: the first wait still begins";
    world.StepUntilDone(task, 3);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_NE(FailureOf(task).find("on object 'Self Destroying'"), std::string::npos);

    // Destroyed at once (its scene cleared from the body): the first await fails without waiting.
    Scene scratch(Scene::Kind::Templates);
    Worker* cleared = scratch.CreateObject("Cleared")->AddComponent<Worker>();
    cleared->pastWait = &pastWait;
    Task<int> now = cleared->ClearsItsSceneFirst(scratch);
    ASSERT_TRUE(now.IsDone());
    EXPECT_NE(FailureOf(now).find("Worker on object 'Cleared' was destroyed"), std::string::npos) << FailureOf(now);
    EXPECT_EQ(pastWait, 0);
}

TEST_F(OwnerSafeTask, DeactivatingTheOwnerDoesNotFailItsTasks) {
    // Tasks are not tied to activation, only to the component's existence.
    Worker* worker = MakeWorker("Hidden");
    Task<int> task;
    StepWith([&] {
        task = worker->NextFrameWait();
        worker->GetSceneObject()->SetActive(false);
    });
    world.StepUntilDone(task, 3);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 1);
}

TEST_F(OwnerSafeTask, AwaitingARoutineWhoseOwnerWasDestroyedFailsButADeactivatedOneGivesItsValue) {
    Worker* doomed = MakeWorker("Doomed");
    Worker* hidden = MakeWorker("Hidden");
    auto awaitRoutine = [](RoutineRef ref) -> Task<std::optional<bool>> { co_return co_await ref; };
    RoutineRef doomedRoutine = doomed->StartRoutine(Forever());
    Task<std::optional<bool>> onDoomed = awaitRoutine(doomedRoutine);
    Task<std::optional<bool>> onHidden = awaitRoutine(hidden->StartRoutine(Forever()));
    Destroy(doomed->GetSceneObject());
    hidden->GetSceneObject()->SetActive(false);
    world.Step();
    ASSERT_TRUE(onDoomed.IsDone());
    EXPECT_EQ(FailureOf(onDoomed), "engine::test::(anonymous namespace)::Worker on object 'Doomed' was destroyed "
                                   "while its routine ran.");
    ASSERT_TRUE(onHidden.IsDone());
    EXPECT_EQ(onHidden.Result(), std::nullopt);
    // Awaited after the fact, the stopped routine still says what happened.
    Task<std::optional<bool>> late = awaitRoutine(doomedRoutine);
    ASSERT_TRUE(late.IsDone());
    EXPECT_TRUE(late.IsFaulted());
}

TEST_F(OwnerSafeTask, AMemberRoutineStartedOnAnotherComponentStopsWhenItsOwnComponentGoes) {
    Worker* host = MakeWorker("Host");
    Worker* owner = MakeWorker("Owner");
    RoutineRef ref = host->StartRoutine(owner->MemberRoutine());
    world.Step(2);
    Destroy(owner->GetSceneObject());
    world.Step();  // its routine steps once more before the destruction phase
    const int touchesBefore = pastWait;
    world.Step(3);
    EXPECT_TRUE(ref.IsDone());
    EXPECT_EQ(pastWait, touchesBefore) << "never stepped into the destroyed owner";
    EXPECT_EQ(world.Logs().CountErrors("Worker on object 'Owner' was destroyed while its routine waited."), 1);
}

TEST(OwnerSafeTaskTeardown, TearingTheWorldDownWhileMemberTasksWaitResumesNothingAndFreesThem) {
    int resumed = 0;
    int before = 0;
    {
        TestWorld world;
        Worker* worker = world.Create("Worker")->AddComponent<Worker>();
        worker->pastWait = &resumed;
        world.Step();
        for (const WaitCase& c : kWaits) c.start(*worker).Forget();
        before = resumed;
    }
    EXPECT_EQ(resumed, before);
    EXPECT_EQ(DetachedTaskCount(), 0);
}

}  // namespace
}  // namespace engine::test
