// The world's own input and its driver slot.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/PointerScript.h"
#include "engine/platform/Time.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Records, in its update, what the frame's input says.
class PressWatcher : public Component {
public:
    // Must be set before the first update, which dereferences it unchecked.
    std::vector<std::string>* log = nullptr;

protected:
    void OnUpdate() override {
        // The suffix marks the frame in which the button went down, giving entries such as "update
        // 1 down".
        log->push_back("update " + std::to_string(Time::FrameCount()) + (Input::GetMouseButtonDown(0) ? " down" : ""));
    }
};

TEST(WorldInput, TheDriverRunsAfterTheTimeStepAndBeforeInputIsLatched) {
    test::TestWorld world;
    std::vector<std::string> log;
    world.Create("Watcher")->AddComponent<PressWatcher>()->log = &log;
    PointerScript script;
    // Only scripted here; the press reaches the world's input when the driver plays the script.
    script.Tap({10, 10});
    world.GetWorld().Driver([&] {
        log.push_back("driver " + std::to_string(Time::FrameCount()));
        script.Play(world.GetWorld().GetInput(), Time::UnscaledDeltaTime());
    });
    world.Step(2);
    // "driver 1" shows that the frame count has already advanced when the driver runs, and "down"
    // in the same frame shows that its input is latched afterwards. The press edge is gone by
    // frame 2.
    EXPECT_EQ(log, (std::vector<std::string>{"driver 1", "update 1 down", "driver 2", "update 2"}));
    world.GetWorld().Driver({});
    world.Step();
    EXPECT_EQ(log.back(), "update 3") << "an emptied slot runs nothing";
}

TEST(WorldInput, AFailingDriverIsLoggedAndTheFrameGoesOn) {
    test::TestWorld world;
    std::vector<std::string> log;
    world.Create("Watcher")->AddComponent<PressWatcher>()->log = &log;
    world.GetWorld().Driver([] { throw std::runtime_error("the bot lost its place"); });
    world.Step();
    EXPECT_EQ(world.Logs().CountErrors("the bot lost its place"), 1);
    // The update still runs in the frame whose driver threw.
    EXPECT_EQ(log, (std::vector<std::string>{"update 1"}));
}

TEST(WorldInput, EachWorldHasItsOwnInputAndTheCurrentOneIsRead) {
    World outer;
    EXPECT_EQ(Input::Current(), &outer.GetInput());
    outer.GetInput().QueueButton(InputSource::Device, 0, ButtonChange::Press);
    // The queued press takes effect when the frame latches it.
    outer.Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    {
        // Constructing a world makes it the current one, and its destruction at the end of the
        // block gives the place back.
        World inner;
        EXPECT_EQ(Input::Current(), &inner.GetInput());
        EXPECT_FALSE(Input::GetMouseButton(0)) << "the new world's pointer is up";
    }
    EXPECT_EQ(Input::Current(), &outer.GetInput()) << "the outer world's input is current again";
    // The outer button is still held: the inner world's input did not touch its state.
    EXPECT_TRUE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace engine
