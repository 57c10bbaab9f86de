#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/PointerScript.h"

namespace engine {
namespace {

constexpr double kStep = 1.0 / 60.0;

// One latched frame, written as the event system sees it: "D" went down, "U" went up, "H" held (and
// none of the others), "-" nothing; with the position.
struct Seen {
    std::string state;
    glm::vec2 position;
};

std::string StateOf(const Input& input) {
    std::string s;
    if (input.WentDown(0)) s += "D";
    if (input.WentUp(0)) s += "U";
    if (input.Held(0) && !input.WentDown(0)) s += "H";
    return s.empty() ? "-" : s;
}

std::vector<Seen> PlayFrames(PointerScript& script, int frames, double step = kStep) {
    Input input;
    input.Listen(InputSource::Script);
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
        script.Play(input, step);
        input.BeginFrame();
        seen.push_back({StateOf(input), input.Position()});
    }
    return seen;
}

struct Case {
    const char* name;
    std::function<void(PointerScript&)> write;
    std::vector<Seen> expected;  // frame by frame; after them the script is done
};

TEST(PointerScriptTest, GesturesPlayFrameByFrame) {
    const glm::vec2 a{100, 200};
    const glm::vec2 b{400, 200};
    const Case cases[] = {
        {"tap", [&](PointerScript& s) { s.Tap(a); }, {{"D", a}, {"U", a}}},
        {"two taps do not merge", [&](PointerScript& s) { s.Tap(a).Tap(b); }, {{"D", a}, {"U", a}, {"D", b}, {"U", b}}},
        {"hold 3 frames", [&](PointerScript& s) { s.Hold(a, 3); }, {{"D", a}, {"H", a}, {"H", a}, {"U", a}}},
        {"hold 0.05 s at 60 Hz is 3 frames", [&](PointerScript& s) { s.HoldSeconds(a, 0.05); },
         {{"D", a}, {"H", a}, {"H", a}, {"U", a}}},
        {"drag over 3 frames", [&](PointerScript& s) { s.Drag(a, b, 3); },
         {{"D", a}, {"H", {200, 200}}, {"H", {300, 200}}, {"H", b}, {"U", b}}},
        {"events before a break share a frame", [&](PointerScript& s) { s.Press(a).Release(b); }, {{"DU", b}}},
        {"a gesture after loose events starts a new frame", [&](PointerScript& s) { s.Move(b).Tap(a); },
         {{"-", b}, {"D", a}, {"U", a}}},
        {"wait frames", [&](PointerScript& s) { s.Press(a).NextFrame(3).Release(); }, {{"D", a}, {"H", a}, {"H", a}, {"U", a}}},
        {"wait seconds before anything", [&](PointerScript& s) { s.WaitSeconds(2 * kStep).Tap(a); },
         {{"-", {0, 0}}, {"D", a}, {"U", a}}},
        {"a zero wait costs no frame", [&](PointerScript& s) { s.Press(a).WaitSeconds(0).Release(a); }, {{"DU", a}}},
    };
    for (const Case& c : cases) {
        PointerScript script;
        c.write(script);
        const auto seen = PlayFrames(script, static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(seen[i].state, c.expected[i].state) << c.name << ", frame " << i + 1;
            EXPECT_EQ(seen[i].position, c.expected[i].position) << c.name << ", frame " << i + 1;
        }
        EXPECT_TRUE(script.Done()) << c.name << ": the script played further than expected";
    }
}

// The press frame's own time does not count; the release comes in the frame that reaches the hold.
TEST(PointerScriptTest, HoldSecondsCountsTheFrameTimesItIsGiven) {
    PointerScript script;
    script.HoldSeconds({1, 1}, 0.1);
    Input input;
    input.Listen(InputSource::Script);
    const double steps[] = {0.05, 0.03, 0.03, 0.03, 0.05};
    std::string states;
    for (double step : steps) {
        script.Play(input, step);
        input.BeginFrame();
        states += StateOf(input) + " ";
    }
    // Pressed in frame 1; frames 2 to 4 add up to 0.09, short of 0.1; frame 5 reaches it.
    EXPECT_EQ(states, "D H H H U ");
}

TEST(PointerScriptTest, AnInputListeningToTheDeviceDropsTheScript) {
    PointerScript script;
    script.Tap({5, 5});
    Input deviceInput;  // listens to the device: the script's events are dropped
    script.Play(deviceInput, kStep);
    deviceInput.BeginFrame();
    EXPECT_FALSE(deviceInput.WentDown(0));
}

TEST(PointerScriptTest, BadCountsAreRefused) {
    PointerScript script;
    EXPECT_THROW(script.Hold({0, 0}, 0), std::invalid_argument);
    EXPECT_THROW(script.Drag({0, 0}, {1, 1}, 0), std::invalid_argument);
    EXPECT_THROW(script.NextFrame(0), std::invalid_argument);
    EXPECT_THROW(script.WaitSeconds(-1), std::invalid_argument);
    EXPECT_TRUE(script.Done());
}

TEST(PointerScriptTest, ClearForgetsTheRest) {
    PointerScript script;
    script.Hold({0, 0}, 10);
    Input input;
    input.Listen(InputSource::Script);
    script.Play(input, kStep);
    script.Clear();
    EXPECT_TRUE(script.Done());
    input.BeginFrame();
    script.Play(input, kStep);
    input.BeginFrame();
    EXPECT_TRUE(input.Held(0)) << "what was played stays; the release never comes";
}

}  // namespace
}  // namespace engine
