// Frame hooks through their handles, per-world systems and live lists, and two worlds side by side.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/LiveList.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using Phase = World::Phase;

TEST(WorldHookTest, AHookRunsEveryFrameUntilItsHandleIsResetOrDestroyed) {
    World world;
    int resetCalls = 0, destroyedCalls = 0;
    HookHandle kept = world.AddHook(Phase::Layout, [&] { ++resetCalls; });
    {
        // The handle owns the registration: leaving this block destroys it and removes the hook
        // before the third Step.
        HookHandle scoped = world.AddHook(Phase::Layout, [&] { ++destroyedCalls; });
        world.Step();
        world.Step();
    }
    world.Step();
    EXPECT_EQ(destroyedCalls, 2);
    EXPECT_TRUE(kept);
    kept.Reset();
    EXPECT_FALSE(kept);
    world.Step();
    // Two frames inside the block and one after it; the frame after Reset adds nothing.
    EXPECT_EQ(resetCalls, 3);
}

TEST(WorldHookTest, AMovedHandleKeepsTheHookAndTheEmptyOneRemovesNothing) {
    World world;
    int calls = 0;
    HookHandle first = world.AddHook(Phase::Render, [&] { ++calls; });
    // Ownership passes to the new handle without the hook being removed or added again.
    HookHandle second = std::move(first);
    first.Reset();  // empty after the move: removes nothing
    world.Step();
    EXPECT_EQ(calls, 1);
    HookHandle third;
    third = std::move(second);
    world.Step();
    EXPECT_EQ(calls, 2);
    // The temporary is empty, so the assignment leaves no hook behind and the last Step keeps the
    // count at 2.
    third = HookHandle();  // assigning over a handle removes its hook
    world.Step();
    EXPECT_EQ(calls, 2);
}

TEST(WorldHookTest, HooksRunInTheOrderAddedWithinTheirPhase) {
    World world;
    std::vector<std::string> calls;
    // Added out of phase order on purpose, so the result shows that the phase decides first and
    // the order of adding only breaks ties, as between the two render hooks. Each handle is kept
    // in a variable because a discarded one would remove its hook at once.
    auto present = world.AddHook(Phase::Present, [&] { calls.push_back("present"); });
    auto renderA = world.AddHook(Phase::Render, [&] { calls.push_back("render a"); });
    auto layout = world.AddHook(Phase::Layout, [&] { calls.push_back("layout"); });
    auto renderB = world.AddHook(Phase::Render, [&] { calls.push_back("render b"); });
    auto animation = world.AddHook(Phase::Animation, [&] { calls.push_back("animation"); });
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"animation", "layout", "render a", "render b", "present"}));
}

TEST(WorldHookTest, AHookThatRemovesItselfFinishesItsCallAndNeverRunsAgain) {
    World world;
    std::vector<std::string> calls;
    // Declared before the hook exists so that the lambda can capture it by reference; it is filled
    // when AddHook returns, before any frame runs.
    HookHandle self;
    // The capture outlives the removal: the hook reads it after resetting its own handle.
    const std::string name = "self";
    // The name is captured by value and so lives inside the callable. Reading it after Reset
    // requires the world to keep a removed hook's callable alive until the running call returns.
    self = world.AddHook(Phase::Render, [&, name] {
        self.Reset();
        calls.push_back(name);
    });
    auto after = world.AddHook(Phase::Render, [&] { calls.push_back("after"); });
    world.Step();
    world.Step();
    // "self" appears once, from the first frame; "after" runs in both, so the removal does not
    // disturb the next hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after", "after"}));
    EXPECT_FALSE(self);
}

TEST(WorldHookTest, RemovingALaterHookOfTheSamePhaseSkipsItAtOnce) {
    World world;
    std::vector<std::string> calls;
    // Still empty when the first hook is added, but filled before the Step in which that hook
    // resets it.
    HookHandle later;
    auto first = world.AddHook(Phase::Layout, [&] {
        calls.push_back("first");
        later.Reset();
    });
    later = world.AddHook(Phase::Layout, [&] { calls.push_back("later"); });
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(WorldHookTest, AHookAddedWhileHooksRunStartsAtThePhasesNextTurn) {
    World world;
    std::vector<std::string> calls;
    // Keeps the new handles alive beyond the hook's call; without it each added hook would be
    // removed straight away.
    std::vector<HookHandle> added;
    auto adder = world.AddHook(Phase::Render, [&] {
        calls.push_back("adder");
        // Many additions: the running hook must not move while the table grows.
        if (added.empty()) {
            // Only the first run adds hooks, since the list is no longer empty in the second. Of
            // the 64, only number 0 writes to the log, which keeps the expected sequence short.
            for (int i = 0; i < 64; ++i) added.push_back(world.AddHook(Phase::Render, [&, i] {
                if (i == 0) calls.push_back("added");
            }));
        }
    });
    world.Step();
    // The new hooks belong to the phase that is running, yet none of them runs in this frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "adder", "added"}));
}

TEST(WorldHookTest, AnExceptionFromAHookIsLoggedAndTheOthersStillRun) {
    World world;
    int calls = 0;
    // Added before the counting hook and so run first: the count reaches 1 only if the phase goes
    // on after the exception.
    auto throwing = world.AddHook(Phase::Present, [] { throw std::runtime_error("hook failed"); });
    auto counting = world.AddHook(Phase::Present, [&] { ++calls; });
    world.Step();
    EXPECT_EQ(calls, 1);
}

TEST(WorldHookTest, AHandleThatOutlivesItsWorldIsEmptyAndHarmless) {
    // Declared outside the block so that it is destroyed after the world whose hook it held.
    HookHandle handle;
    {
        World world;
        handle = world.AddHook(Phase::Render, [] {});
        EXPECT_TRUE(handle);
    }
    EXPECT_FALSE(handle);
    // Must do nothing, as the world that held the hook no longer exists.
    handle.Reset();
}

// ---- Systems and live lists -----------------------------------------------------------------

struct Counter {
    // System<Counter>() constructs the counter with the world that owns it, which lets the test
    // check the owner through the stored pointer.
    explicit Counter(World& owner) : world(&owner) {}
    World* world;
    int value = 0;
};

class Member final : public Component {
public:
    // Returns a reference to the world's own list, so its contents change as members are enabled
    // and disabled.
    static const std::vector<Member*>& Live(World& world) { return LiveList<Member>::All(world); }

protected:
    // Joining and leaving are paired with enable and disable, so a deactivated object drops out of
    // the list and returns when it is activated again.
    void OnEnable() override { _live.Join(this); }
    void OnDisable() override { _live.Leave(this); }

private:
    LiveList<Member> _live;
};

TEST(WorldSystemTest, EachWorldMakesItsOwnSystemOnceAndFindsItAgain) {
    World a;
    World b;
    // FindSystem only looks and creates nothing; the first call to System makes the instance.
    EXPECT_EQ(a.FindSystem<Counter>(), nullptr);
    a.System<Counter>().value = 3;
    EXPECT_EQ(a.System<Counter>().value, 3);
    EXPECT_EQ(a.FindSystem<Counter>(), &a.System<Counter>());
    EXPECT_EQ(a.System<Counter>().world, &a);
    // A fresh instance with value 0: the 3 written in the other world does not show here.
    EXPECT_EQ(b.System<Counter>().value, 0);
    EXPECT_EQ(b.System<Counter>().world, &b);
}

TEST(WorldSystemTest, TwoWorldsSideBySideKeepTheirOwnLiveLists) {
    World a;
    World b;  // the current world from here on: membership must not follow it
    SceneObject* inA = a.GetScene().CreateObject("in a");
    // Added to the first world while the second is current, so a list chosen through the current
    // world would put it in the wrong place.
    Member* memberA = inA->AddComponent<Member>();
    SceneObject* inB = b.GetScene().CreateObject("in b");
    Member* memberB = inB->AddComponent<Member>();
    Member* secondB = b.GetScene().CreateObject("second in b")->AddComponent<Member>();

    EXPECT_EQ(Member::Live(a), (std::vector<Member*>{memberA}));
    EXPECT_EQ(Member::Live(b), (std::vector<Member*>{memberB, secondB}));
    EXPECT_EQ(World::Of(a.GetScene()), &a);
    EXPECT_EQ(World::Of(b.Templates()), &b);

    inB->SetActive(false);
    EXPECT_EQ(Member::Live(b), (std::vector<Member*>{secondB}));
    EXPECT_EQ(Member::Live(a), (std::vector<Member*>{memberA}));
    inB->SetActive(true);
    // The list is in order of joining, not of creation: after leaving and joining again the first
    // member comes last.
    EXPECT_EQ(Member::Live(b), (std::vector<Member*>{secondB, memberB}));

    // A destroyed member leaves with its object.
    a.GetScene().Destroy(inA);
    // The member has left by the time this frame ends; the other world is not stepped and keeps
    // both of its members.
    a.Step();
    EXPECT_TRUE(Member::Live(a).empty());
    EXPECT_EQ(Member::Live(b).size(), 2u);
}

TEST(WorldSystemTest, TemplatesAndScenesOfNoWorldJoinNothing) {
    World world;
    // Objects in the template scene do not go live, so their components are not enabled and do not
    // join, although the scene does belong to the world.
    SceneObject* source = world.Templates().CreateObject("template");
    source->AddComponent<Member>();
    EXPECT_TRUE(Member::Live(world).empty());

    // A scene built on its own has no world, so there is no list for its member to join.
    Scene loose;
    loose.CreateObject("loose")->AddComponent<Member>();
    EXPECT_EQ(World::Of(loose), nullptr);
    EXPECT_TRUE(Member::Live(world).empty());

    // A clone of the template in the live scene joins as it becomes live.
    SceneObject* copy = world.GetScene().Instantiate(*source);
    // Holds the clone's component alone; the template's own component still stays out.
    EXPECT_EQ(Member::Live(world), (std::vector<Member*>{copy->GetComponent<Member>()}));
}

}  // namespace
}  // namespace engine
