#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/InputRecording.h"
#include "engine/platform/Input.h"
#include "engine/platform/PointerScript.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;
using engine::ButtonChange;
using engine::Input;
using engine::InputSource;
using engine::Key;

// Everything a reader can see of one latched frame.
struct Frame {
    std::vector<int> state;  // went down, went up, held: per button, then per key
    float x = 0, y = 0, wheel = 0;
    bool operator==(const Frame&) const = default;
};

Frame Latched(const Input& input) {
    Frame frame;
    for (int b = 0; b < Input::kButtonCount; ++b) {
        frame.state.push_back(input.WentDown(b) * 4 + input.WentUp(b) * 2 + input.Held(b));
    }
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        frame.state.push_back(input.KeyWentDown(key) * 4 + input.KeyWentUp(key) * 2 + input.KeyHeld(key));
    }
    frame.x = input.Position().x;
    frame.y = input.Position().y;
    frame.wheel = input.Wheel();
    return frame;
}

class InputRecordingTest : public ::testing::Test {
protected:
    fs::path file = fs::temp_directory_path() / ("input-recording-" + std::to_string(::getpid()) + ".jsonl");
    void TearDown() override { fs::remove(file); }
    RecordingStart Start() const { return {"1.2.3", 99, 270, 480, 1.0 / 60.0, "game", true, {{"Money", 400}}}; }
};

// A live input fed from the window and then a script records its changes; a fresh input fed only
// with the recording (and stray window events it must ignore) latches the very same frames.
TEST_F(InputRecordingTest, ReplayedChangesLatchTheSameFrames) {
    std::vector<Frame> live;
    {
        Input input;
        InputRecorder recorder(file, Start());
        recorder.Attach(input);
        engine::PointerScript script;
        // Points that are no whole pixels, so that a position which loses a bit on the way shows.
        script.Tap({10.1f, 20.7f}).Drag({0.3f, 0.7f}, {200.0f / 3.0f, 100.1f}, 4).Hold({1e-3f, 479.9f}, 3);
        for (int frame = 1; frame <= 30; ++frame) {
            if (frame == 1) {
                // The window: a key and the right button go down, the pointer moves twice in one
                // frame (only the last move counts), the wheel turns.
                input.QueueKey(InputSource::Device, Key::Space, ButtonChange::Press);
                input.QueueButton(InputSource::Device, 1, ButtonChange::Press);
                input.QueuePosition(InputSource::Device, {5.5f, 6.25f});
                input.QueuePosition(InputSource::Device, {7.125f, 8.0f});
                input.QueueWheel(InputSource::Device, -1.5f);
            }
            if (frame == 2) input.QueueKey(InputSource::Device, Key::Digit3, ButtonChange::Press);
            // Then the script takes over: what the window left down comes up.
            if (frame == 3) input.Listen(InputSource::Script);
            if (frame >= 3) script.Play(input, 1.0 / 60.0);
            if (frame == 4) input.QueueKey(InputSource::Device, Key::Enter, ButtonChange::Press);  // not heard
            input.BeginFrame();
            live.push_back(Latched(input));
        }
        recorder.Finish("test");
        EXPECT_EQ(recorder.Frames(), 30);
    }

    const Recording recording = ReadRecording(file, "1.2.3");
    EXPECT_TRUE(recording.ended);
    EXPECT_EQ(recording.endFrame, 30);
    EXPECT_EQ(recording.start.seed, 99u);
    ReplayPlayer player(recording);
    Input input;
    input.Replaying(true);
    std::vector<Frame> replayed;
    while (!player.Done()) {
        input.QueueButton(InputSource::Device, 0, ButtonChange::Press);  // a stray window click
        input.QueuePosition(InputSource::Script, {1.0f, 1.0f});          // a scene's own script
        EXPECT_TRUE(player.BeforeFrame(input).empty());
        input.BeginFrame();
        player.AfterFrame();
        replayed.push_back(Latched(input));
    }
    ASSERT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(replayed[i], live[i]) << "frame " << i + 1;
    // The frames above saw something: a press of the script's pointer and the window's key.
    EXPECT_EQ(live[0].state[Input::kButtonCount + static_cast<int>(Key::Space)], 5);
    EXPECT_EQ(live[2].state[0], 5);
}

// Each kind of line read back is what was written.
TEST_F(InputRecordingTest, LinesReadBackAsWritten) {
    auto input = [](engine::InputChange::Kind kind, InputSource source) {
        RecordedEvent event;
        event.frame = 12;
        event.input.kind = kind;
        event.input.source = source;
        return event;
    };
    std::vector<RecordedEvent> events;
    events.push_back(input(engine::InputChange::Kind::Listen, InputSource::Script));
    events.push_back(input(engine::InputChange::Kind::Position, InputSource::Device));
    events.back().input.position = {0.1f, 1919.999f};
    events.push_back(input(engine::InputChange::Kind::Button, InputSource::Script));
    events.back().input.index = 2;
    events.back().input.change = ButtonChange::Release;
    events.push_back(input(engine::InputChange::Kind::Key, InputSource::Device));
    events.back().input.index = static_cast<int>(Key::Digit8);
    events.push_back(input(engine::InputChange::Kind::Wheel, InputSource::Device));
    events.back().input.wheel = -0.3f;
    RecordedEvent step;
    step.kind = RecordedEvent::Kind::Step;
    step.micros = 16704;
    events.push_back(step);
    RecordedEvent window;
    window.kind = RecordedEvent::Kind::Window;
    window.window = WindowChange::FocusLost;
    events.push_back(window);
    RecordedEvent size;
    size.kind = RecordedEvent::Kind::Size;
    size.width = 1080;
    size.height = 1920;
    events.push_back(size);
    for (const RecordedEvent& event : events) {
        const std::string line = EventLine(event);
        const RecordedEvent back = ParseEvent(line);
        EXPECT_EQ(back.frame, event.frame) << line;
        EXPECT_EQ(EventLine(back), line);
        EXPECT_EQ(back.kind, event.kind) << line;
        EXPECT_EQ(back.input.position, event.input.position) << line;
        EXPECT_EQ(back.input.wheel, event.input.wheel) << line;
        EXPECT_EQ(back.input.index, event.input.index) << line;
    }

    RecordingStart start = Start();
    start.step.reset();
    start.save = {{"Big", 9007199254740993LL}, {"Money", -5}};
    const RecordingStart back = ParseStart(StartLine(start));
    EXPECT_EQ(back.save, start.save);
    EXPECT_FALSE(back.step);
    EXPECT_EQ(back.width, 270);
    EXPECT_EQ(back.scene, "game");
}

// A recording that reaches its size limit ends at the last whole frame and still replays that far.
TEST_F(InputRecordingTest, AFullRecordingEndsAtItsLastWholeFrame) {
    constexpr std::uintmax_t kLimit = 2000;
    std::vector<Frame> live;
    {
        Input input;
        InputRecorder recorder(file, Start(), kLimit);
        recorder.Attach(input);
        for (int frame = 1; frame <= 200; ++frame) {
            input.QueuePosition(InputSource::Device, {static_cast<float>(frame) + 0.5f, 3.0f});
            input.QueueButton(InputSource::Device, 0, frame % 2 ? ButtonChange::Press : ButtonChange::Release);
            input.BeginFrame();
            live.push_back(Latched(input));
        }
    }
    EXPECT_LE(fs::file_size(file), kLimit);
    const Recording recording = ReadRecording(file, "1.2.3");
    ASSERT_TRUE(recording.ended);
    EXPECT_GT(recording.endFrame, 5);
    EXPECT_LT(recording.endFrame, 200);
    ReplayPlayer player(recording);
    Input input;
    input.Replaying(true);
    for (long frame = 0; !player.Done(); ++frame) {
        player.BeforeFrame(input);
        input.BeginFrame();
        player.AfterFrame();
        ASSERT_EQ(Latched(input), live[static_cast<std::size_t>(frame)]) << "frame " << frame + 1;
    }
    EXPECT_EQ(player.Frames(), recording.endFrame);
}

TEST_F(InputRecordingTest, ARecordingWithoutItsEndRunsToItsLastEvent) {
    {
        std::ofstream out(file);
        out << StartLine(Start()) << "\n" << R"({"f":7,"src":"device","button":0,"down":true})" << "\n";
    }
    const Recording recording = ReadRecording(file, "1.2.3");
    EXPECT_FALSE(recording.ended);
    EXPECT_EQ(recording.endFrame, 7);
    EXPECT_THROW(ReadRecording(file, "1.2.4"), ReplayError);
}

}  // namespace
}  // namespace Corvane::Covertake::App
