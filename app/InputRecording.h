#pragma once
// A run's input as a file of JSON lines, and the replay of such a file.
//
// The first line says how the run started: the version of the program, the random seed, the drawing
// size, the frame step, the scene, whether covers were kept and the save's values at the start. Each
// line after it is one thing the frame loop took in, tagged with the frame ("f", counted from 1 over
// the whole run, across restarts) whose input latch it comes before:
//   {"f":3,"listen":"script"}                          the input listens to another source
//   {"f":3,"src":"script","at":[135,240]}              the pointer moved
//   {"f":3,"src":"device","button":0,"down":true}      a button went down (false: came up)
//   {"f":3,"src":"device","key":"space","down":true}   a key went down or came up
//   {"f":3,"src":"device","wheel":-1}                  wheel notches
//   {"f":3,"us":16704}                                 from this frame on, each frame lasts this many
//                                                      microseconds (real-time runs)
//   {"f":3,"window":"paused"}                          also resumed, focus-lost, fullscreen, windowed
//   {"f":3,"size":[540,960]}                           the drawing size changed
// The last line, {"end":1234,"why":"quit"}, gives the number of frames the run made.
//
// Changes are recorded where they enter the engine's Input (after its source filter), so the UI's
// events, keys and the game's own pointer reads all come from the same replayed changes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"

namespace Corvane::Covertake::App {

// A replay file is read whole; a bigger one is refused.
inline constexpr std::uintmax_t kMaxReplayBytes = 64u << 20;  // about 13 hours of a window run

// How the recorded run started.
struct RecordingStart {
    std::string version;  // COVERTAKE's version, as --version prints it without the name
    std::uint64_t seed = 0;
    int width = 0;
    int height = 0;
    std::optional<double> step;  // seconds per frame; absent: real time (the "us" lines)
    std::string scene;
    bool keepCovers = true;
    std::vector<std::pair<std::string, long long>> save;  // by key
};

// What the frame loop did about the window, besides input.
enum class WindowChange { Paused, Resumed, FocusLost, Fullscreen, Windowed };

// One recorded line after the first.
struct RecordedEvent {
    enum class Kind { Input, Step, Window, Size };
    long frame = 1;
    Kind kind = Kind::Input;
    engine::InputChange input;      // Input
    long micros = 0;                // Step
    WindowChange window{};          // Window
    int width = 0, height = 0;      // Size
};

// The text of one line (no newline) and the reverse; ParseEvent throws std::runtime_error saying
// what is wrong with the line.
std::string StartLine(const RecordingStart& start);
RecordingStart ParseStart(const std::string& line);
std::string EventLine(const RecordedEvent& event);
RecordedEvent ParseEvent(const std::string& line);

// Writes a run's recording as it goes. Lines are buffered and reach the file about once a second,
// at each Flush and at Finish; a recorder destroyed unfinished finishes with "stopped". A recording
// that would pass kMaxReplayBytes finishes there (logged once).
class InputRecorder {
public:
    // Throws std::runtime_error with one line when the file cannot be written. `limit`: the most
    // bytes the file may take.
    InputRecorder(std::filesystem::path file, const RecordingStart& start, std::uintmax_t limit = kMaxReplayBytes);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Records what `input` takes in from now on (each world's input, one after another).
    void Attach(engine::Input& input);
    // The frame time of the coming frame in a real-time run; written when it differs from the last.
    void Step(long micros);
    void Window(WindowChange change);
    void Size(int width, int height);
    // Writes the last line and flushes; later calls do nothing.
    void Finish(const std::string& why);
    void Flush();

    long Frames() const { return _frames; }
    const std::filesystem::path& File() const { return _file; }

private:
    // An event of the coming frame.
    RecordedEvent Next(RecordedEvent::Kind kind) const;
    void Take(const engine::InputChange& change);
    void Write(const RecordedEvent& event);
    void WritePendingPosition();

    std::filesystem::path _file;
    std::ofstream _out;
    long _frames = 0;  // latches seen: the frames run
    long _lastMicros = -1;
    std::uintmax_t _limit;
    std::uintmax_t _bytes = 0;  // written so far
    std::optional<RecordedEvent> _pendingPosition;  // only the last move before a latch counts
    bool _finished = false;
    bool _failed = false;  // a write failed (logged once)
};

// A replay file that cannot be played: the one line to print; the run exits 2.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Recording {
    RecordingStart start;
    std::vector<RecordedEvent> events;  // by frame
    long endFrame = 0;                  // the frames to run (the last event's frame when no end line)
    bool ended = false;                 // the file has its end line
};

// Reads and checks the whole file. Throws ReplayError for a file that is missing, not a regular
// file, too big, from another version (`version` is this program's) or has a damaged line.
Recording ReadRecording(const std::filesystem::path& file, const std::string& version);

// Plays a recording back one frame at a time.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Recording recording) : _recording(std::move(recording)) {}

    const RecordingStart& Start() const { return _recording.start; }
    // Every frame of the recording has run.
    bool Done() const { return _frame >= _recording.endFrame; }
    long Frames() const { return _frame; }
    long EndFrame() const { return _recording.endFrame; }

    // The changes of the coming frame: the input's go into `input` (in their order), the rest are
    // returned for the frame loop. The frame step in force is kept in Micros().
    std::vector<RecordedEvent> BeforeFrame(engine::Input& input);
    // Counts the frame that ran.
    void AfterFrame() { ++_frame; }
    long Micros() const { return _micros; }

private:
    Recording _recording;
    std::size_t _next = 0;
    long _frame = 0;
    long _micros = 0;
};

}  // namespace Corvane::Covertake::App
