// How long what a routine holds lives: handles held by a nested routine while its owner stops it in
// every way, and which routines may still run while an owner's routines are being stopped.
//
// Most of these faults corrupt memory rather than fail an assertion: the sanitizer build
// (COVERTAKE_SANITIZE) is where they show.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

// GCC 12 copies a lambda's closure (and any aggregate) that is a temporary of a co_yield or co_await
// expression into the coroutine frame byte for byte, then destroys both copies. A handle is only
// safe there when such a copy is a real copy.
static_assert(std::is_trivially_copyable_v<Ref<Component>>);
static_assert(std::is_trivially_destructible_v<Ref<Component>>);

constexpr int kNestedFrames = 6;

// A child of the owner's object, as a badge of a stage element is.
class Badge : public Component {
public:
    int* steps = nullptr;  // outside the badge, so that it can be read once the badge is gone
    std::function<void()> onSecondStep;  // what the nested routine does at its second step

    void Step() {
        if (++*steps == 2 && onSecondStep) onSecondStep();
    }
};

// Steps `action` once a frame for `frames` frames, starting a frame after it starts.
Routine Drive(std::function<void()> action, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_yield nullptr;
        action();
    }
}

// The handle as a parameter: it lives in the nested routine's frame.
Routine Pulse(Ref<Badge> badge, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_yield nullptr;
        badge->Step();
    }
}

class Holder : public Component {
public:
    Ref<Badge> badge;
    bool* resumedAfterNested = nullptr;  // set when the outer routine goes on after the nested one

    // The handle copied into a closure that is a temporary of the co_yield expression.
    Routine InClosureTemporary() {
        Ref<Badge> held = badge;
        co_yield Drive([held] { held->Step(); }, kNestedFrames);
        *resumedAfterNested = true;
    }
    // The closure held in the outer routine's frame, a copy of it in the nested routine's.
    Routine InClosureLocal() {
        auto action = [held = badge] { held->Step(); };
        co_yield Drive(action, kNestedFrames);
        *resumedAfterNested = true;
    }
    Routine AsParameter() {
        co_yield Pulse(badge, kNestedFrames);
        *resumedAfterNested = true;
    }
};

enum class Ending {
    Completed,          // runs out, then the owner's object is destroyed
    DestroyedOutside,   // the object is destroyed by others while the nested routine waits
    DestroyedInside,    // the nested routine destroys its owner's object
    DeactivatedInside,  // the nested routine deactivates its owner's object
    StopAllOutside,     // others stop every routine of the owner
    StopAllInside,      // the nested routine stops every routine of its owner
    WorldTornDown,      // the world goes while the nested routine waits
};

struct HoldCase {
    const char* name;
    Routine (Holder::*routine)();
};

struct EndCase {
    const char* name;
    Ending ending;
};

const HoldCase kHolds[] = {
    {"closure temporary", &Holder::InClosureTemporary},
    {"closure local", &Holder::InClosureLocal},
    {"parameter", &Holder::AsParameter},
};

const EndCase kEndings[] = {
    {"completed", Ending::Completed},
    {"destroyed outside", Ending::DestroyedOutside},
    {"destroyed inside", Ending::DestroyedInside},
    {"deactivated inside", Ending::DeactivatedInside},
    {"stop-all outside", Ending::StopAllOutside},
    {"stop-all inside", Ending::StopAllInside},
    {"world torn down", Ending::WorldTornDown},
};

TEST(RoutineLifetimeTest, AHandleHeldByANestedRoutineOutlivesEveryWayItsOwnerStopsIt) {
    for (const HoldCase& hold : kHolds) {
        for (const EndCase& end : kEndings) {
            SCOPED_TRACE(std::string(hold.name) + ", " + end.name);
            auto world = std::make_unique<TestWorld>();
            SceneObject* object = world->Create("element");
            auto* holder = object->AddComponent<Holder>();
            SceneObject* child = world->Create("badge", &object->GetTransform());
            auto* badge = child->AddComponent<Badge>();
            holder->badge = badge;
            int steps = 0;
            badge->steps = &steps;
            bool resumedAfterNested = false;
            holder->resumedAfterNested = &resumedAfterNested;
            const Ref<Badge> watch = badge;
            switch (end.ending) {
                case Ending::DestroyedInside: badge->onSecondStep = [object] { Destroy(object); }; break;
                case Ending::DeactivatedInside: badge->onSecondStep = [object] { object->SetActive(false); }; break;
                case Ending::StopAllInside: badge->onSecondStep = [holder] { holder->StopAllRoutines(); }; break;
                default: break;
            }

            RoutineRef outer = holder->StartRoutine((holder->*hold.routine)());
            EXPECT_EQ(steps, 0) << "the nested routine's first step ends at its first wait";
            world->Step(2);
            ASSERT_EQ(steps, 2);

            bool destroyed = false;
            switch (end.ending) {
                case Ending::Completed:
                    world->Step(kNestedFrames);
                    EXPECT_TRUE(resumedAfterNested);
                    EXPECT_EQ(steps, kNestedFrames);
                    Destroy(object);
                    destroyed = true;
                    break;
                case Ending::DestroyedOutside: Destroy(object); [[fallthrough]];
                case Ending::DestroyedInside: destroyed = true; break;
                case Ending::StopAllOutside: holder->StopAllRoutines(); break;
                case Ending::WorldTornDown:
                    world.reset();
                    EXPECT_FALSE(watch) << "the teardown destroyed the badge";
                    EXPECT_TRUE(outer.IsDone());
                    continue;
                default: break;
            }
            world->Step(3);

            EXPECT_TRUE(outer.IsDone());
            if (end.ending != Ending::Completed) {
                EXPECT_TRUE(outer.WasStopped());
                EXPECT_FALSE(resumedAfterNested) << "the outer routine never resumes";
            }
            if (destroyed) {
                // Destroyed between frames, the object lives until the next destruction phase and
                // the nested routine steps once more before it.
                const int expected = end.ending == Ending::Completed        ? kNestedFrames
                                     : end.ending == Ending::DestroyedOutside ? 3
                                                                              : 2;
                EXPECT_EQ(steps, expected) << "the nested routine did not step after its owner was destroyed";
                EXPECT_FALSE(watch) << "handles to the destroyed badge equal none";
            } else {
                // The owner's own handle is whole: usable now and released once when the world goes.
                ASSERT_TRUE(holder->badge);
                EXPECT_EQ(holder->badge->steps, &steps);
                EXPECT_EQ(steps, 2) << "the nested routine did not step after it was stopped";
            }
        }
    }
}

// ---- Which routines run while an owner's routines stop --------------------------------------------

Routine Forever(int* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}

Routine WaitFor(RoutineRef other, bool* resumed) {
    co_yield other;
    *resumed = true;
}

Routine WaitNested(int* steps, bool* resumed) {
    co_yield Forever(steps);
    *resumed = true;
}

class Runner : public Component {};

struct StopCase {
    const char* name;
    std::function<void(SceneObject*, Runner*)> stop;
    int stepsAfter;  // a destroyed object's routines still step until the destruction phase
};

const StopCase kStops[] = {
    {"stop-all", [](SceneObject*, Runner* runner) { runner->StopAllRoutines(); }, 0},
    {"deactivation", [](SceneObject* object, Runner*) { object->SetActive(false); }, 0},
    {"destruction", [](SceneObject* object, Runner*) { Destroy(object); }, 1},
};

// Stopping every routine of an owner ends the one waited for too; the one waiting on it must not
// take that as its wait being over and run another step on an object that is going away. Which of
// the two was started first must not matter.
TEST(RoutineLifetimeTest, StoppingAnOwnersRoutinesResumesNoneOfThem) {
    for (const StopCase& stop : kStops) {
        for (const bool waiterFirst : {true, false}) {
            SCOPED_TRACE(std::string(stop.name) + (waiterFirst ? ", waiter started first" : ", waited-for first"));
            TestWorld world;
            SceneObject* object = world.Create("runner");
            auto* runner = object->AddComponent<Runner>();
            int steps = 0;
            bool resumed = false;
            RoutineRef waiter;
            RoutineRef waited;
            if (waiterFirst) {
                waiter = runner->StartRoutine(WaitNested(&steps, &resumed));
            } else {
                waited = runner->StartRoutine(Forever(&steps));
                waiter = runner->StartRoutine(WaitFor(waited, &resumed));
            }
            world.Step(2);
            stop.stop(object, runner);
            world.Step(2);
            EXPECT_TRUE(waiter.WasStopped());
            if (waited.IsValid()) {
                EXPECT_TRUE(waited.WasStopped());
            }
            EXPECT_FALSE(resumed);
            EXPECT_EQ(steps, 3 + stop.stepsAfter) << "nothing stepped after the stop";
        }
    }
}

// A routine of another owner that waits on one of these is woken: its own owner goes on.
TEST(RoutineLifetimeTest, AWaiterOnAnotherOwnerResumesWhenTheRoutineItWaitsForIsStopped) {
    TestWorld world;
    SceneObject* first = world.Create("first");
    SceneObject* second = world.Create("second");
    auto* waitedOwner = first->AddComponent<Runner>();
    auto* waiterOwner = second->AddComponent<Runner>();
    int steps = 0;
    bool resumed = false;
    RoutineRef waited = waitedOwner->StartRoutine(Forever(&steps));
    RoutineRef waiter = waiterOwner->StartRoutine(WaitFor(waited, &resumed));
    world.Step();
    waitedOwner->StopAllRoutines();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(waiter.IsDone());
    EXPECT_FALSE(waiter.WasStopped());
}

// An exception ends the routine it escapes from only: the routine that yielded it goes on, as after
// any other end of the nested routine, and the error is logged once.
Routine ThrowsAtSecondStep(int* steps) {
    ++*steps;
    co_yield nullptr;
    throw std::runtime_error("nested routine broke");
}

Routine CallsThrowing(int* steps, bool* resumed) {
    co_yield ThrowsAtSecondStep(steps);
    *resumed = true;
    co_yield nullptr;
    ++*steps;
}

TEST(RoutineLifetimeTest, ANestedRoutineThatThrowsEndsAloneAndItsCallerGoesOn) {
    TestWorld world;
    auto* runner = world.Create("runner")->AddComponent<Runner>();
    int steps = 0;
    bool resumed = false;
    RoutineRef outer = runner->StartRoutine(CallsThrowing(&steps, &resumed));
    EXPECT_EQ(steps, 1);
    world.Step();
    EXPECT_TRUE(resumed) << "the caller resumes in the frame the nested routine ended";
    EXPECT_FALSE(outer.IsDone());
    world.Step();
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(outer.IsDone());
    EXPECT_FALSE(outer.WasStopped());
    EXPECT_EQ(world.Logs().CountErrors("nested routine broke"), 1);
}

// ---- Destruction reaches a routine whatever it waits for -------------------------------------------

Routine AtEndOfFrame() { co_yield EndOfFrame(); }

class Marker : public Component {
public:
    bool* resumed = nullptr;
    std::function<void()> onUpdate;  // run once, in the next update phase
    Routine NextFrameWait() {
        co_yield nullptr;
        *resumed = true;
    }
    Routine SecondsWait() {
        co_yield Seconds(0.05f);
        *resumed = true;
    }
    Routine EndOfFrameWait() {
        co_yield EndOfFrame();
        *resumed = true;
    }
    Routine NestedWait() {
        co_yield AtEndOfFrame();
        *resumed = true;
    }

protected:
    void OnUpdate() override {
        if (auto once = std::exchange(onUpdate, nullptr)) once();
    }
};

// The object is marked in the update phase and destroyed after the late updates, before the
// end-of-frame waits: a routine waiting for the end of the frame (itself or through a nested routine)
// must not resume into its destroyed component, and the other waits never come due.
TEST(RoutineLifetimeTest, ARoutineOfADestroyedObjectNeverResumesWhateverItWaitsFor) {
    const struct {
        const char* name;
        Routine (Marker::*routine)();
    } waits[] = {
        {"next frame", &Marker::NextFrameWait},
        {"seconds", &Marker::SecondsWait},
        {"end of frame", &Marker::EndOfFrameWait},
        {"nested end of frame", &Marker::NestedWait},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.name);
        TestWorld world;
        SceneObject* object = world.Create("marker");
        auto* marker = object->AddComponent<Marker>();
        bool resumed = false;
        marker->resumed = &resumed;
        const Ref<Marker> watch = marker;
        RoutineRef ref;
        marker->onUpdate = [&] {
            ref = marker->StartRoutine((marker->*wait.routine)());
            Destroy(object);
        };
        world.Step(10);
        EXPECT_FALSE(watch);
        EXPECT_TRUE(ref.WasStopped());
        EXPECT_FALSE(resumed);
        EXPECT_EQ(world.GetWorld().GetScheduler().RunningRoutineCount(), 0);
    }
}

}  // namespace
}  // namespace engine::test
