#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Time.h"
#include "engine/platform/WindowPause.h"

namespace engine {
namespace {

class WindowPauseTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override {
        WindowPaused(false);
        OnWindowPause(nullptr);
        Time::Reset();
    }
};

TEST_F(WindowPauseTest, AHiddenWindowStopsTheGamesTimeAndGivesBackItsScale) {
    Time::TimeScale(0.5f);
    WindowPaused(true);
    Time::BeginFrame(0.25);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f) << "real time goes on";
    // A second report of the same state must not take the paused scale for the one to give back.
    WindowPaused(true);
    WindowPaused(false);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    WindowPaused(false);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(WindowPauseTest, AnInstalledHandlerTakesOverUntilRemoved) {
    std::vector<bool> calls;
    OnWindowPause([&](bool hidden) { calls.push_back(hidden); });
    WindowPaused(true);
    WindowPaused(true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "the handler decides how to pause, not the default";
    WindowPaused(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    OnWindowPause(nullptr);
    WindowPaused(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace engine
