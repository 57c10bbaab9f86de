#include "app/InputRecording.h"

#include <array>
#include <climits>
#include <cmath>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/platform/Log.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
// Lines are written with their fields in a fixed order: the frame first.
using ordered = nlohmann::ordered_json;
using engine::InputChange;
using engine::InputSource;

constexpr const char* kRecordTag = "covertake input";
// The bounds of what a line may say; outside them the line is damaged.
constexpr long kMaxMicros = 3600L * 1000 * 1000;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 16384;
constexpr double kMaxCoordinate = 1e6;
constexpr long kFlushFrames = 60;
// Room kept for the end line.
constexpr std::uintmax_t kEndLineReserve = 256;

constexpr std::array<std::string_view, static_cast<std::size_t>(engine::Key::Count)> kKeyNames = {
    "space", "enter", "escape", "left", "right", "up", "down", "plus", "minus",
    "1",     "2",     "3",      "4",    "5",     "6",  "7",    "8"};

constexpr std::array<std::string_view, 5> kWindowNames = {"paused", "resumed", "focus-lost", "fullscreen", "windowed"};

const char* SourceName(InputSource source) { return source == InputSource::Device ? "device" : "script"; }

[[noreturn]] void Damaged(const std::string& what) { throw std::runtime_error(what); }

InputSource SourceOf(const json& value, const char* field) {
    if (value == "device") return InputSource::Device;
    if (value == "script") return InputSource::Script;
    Damaged(std::string("\"") + field + "\" must be \"device\" or \"script\"");
}

json Parse(const std::string& line) {
    // Nesting deeper than a few levels is never written; refusing it keeps a hostile file cheap.
    int depth = 0;
    bool tooDeep = false;
    json value = json::parse(
        line,
        [&](int, json::parse_event_t event, json&) {
            if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
                if (++depth > 4) tooDeep = true;
            } else if (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end) {
                --depth;
            }
            return !tooDeep;
        },
        false);
    if (tooDeep) Damaged("nested too deeply");
    if (value.is_discarded()) Damaged("not JSON");
    if (!value.is_object()) Damaged("not a JSON object");
    return value;
}

long WholeNumber(const json& object, const char* field, long low, long high) {
    const auto found = object.find(field);
    if (found == object.end()) Damaged(std::string("no \"") + field + "\"");
    if (!found->is_number_integer()) Damaged(std::string("\"") + field + "\" must be a whole number");
    const long long value = found->is_number_unsigned() && found->get<unsigned long long>() > LLONG_MAX
                                ? LLONG_MAX
                                : found->get<long long>();
    if (value < low || value > high) {
        Damaged(std::string("\"") + field + "\" must be from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<long>(value);
}

float Coordinate(const json& value, const char* field) {
    if (!value.is_number()) Damaged(std::string("\"") + field + "\" must hold numbers");
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > kMaxCoordinate) {
        Damaged(std::string("\"") + field + "\" holds a number out of range");
    }
    return static_cast<float>(number);
}

std::pair<int, int> Pair(const json& object, const char* field, bool whole) {
    const json& value = object.at(field);
    if (!value.is_array() || value.size() != 2) Damaged(std::string("\"") + field + "\" must be a pair of numbers");
    if (!whole) return {0, 0};
    for (const json& side : value) {
        if (!side.is_number_integer() || side.get<long long>() < kMinSide || side.get<long long>() > kMaxSide) {
            Damaged(std::string("\"") + field + "\" must be two whole numbers from 16 to 16384");
        }
    }
    return {value[0].get<int>(), value[1].get<int>()};
}

bool Flag(const json& object, const char* field) {
    const auto found = object.find(field);
    if (found == object.end() || !found->is_boolean()) Damaged(std::string("\"") + field + "\" must be true or false");
    return found->get<bool>();
}

// A line names its event by exactly one of these fields.
constexpr std::array<const char*, 8> kEventFields = {"listen", "at", "button", "key", "wheel", "us", "window", "size"};

}  // namespace

// ---- Lines -------------------------------------------------------------------------------------

std::string StartLine(const RecordingStart& start) {
    ordered save = ordered::object();
    for (const auto& [key, value] : start.save) save[key] = value;
    ordered line = {{"record", kRecordTag},   {"version", start.version},
                    {"seed", start.seed},     {"size", {start.width, start.height}},
                    {"step", nullptr},        {"scene", start.scene},
                    {"covers", start.keepCovers}, {"save", save}};
    if (start.step) line["step"] = *start.step;
    return line.dump();
}

RecordingStart ParseStart(const std::string& text) {
    const json line = Parse(text);
    if (line.value("record", json()) != kRecordTag) Damaged("not a recording of covertake's input");
    RecordingStart start;
    const auto version = line.find("version");
    if (version == line.end() || !version->is_string()) Damaged("no \"version\"");
    start.version = version->get<std::string>();
    const auto seed = line.find("seed");
    if (seed == line.end() || !seed->is_number_unsigned()) Damaged("\"seed\" must be a whole number from 0");
    start.seed = seed->get<std::uint64_t>();
    if (!line.contains("size")) Damaged("no \"size\"");
    std::tie(start.width, start.height) = Pair(line, "size", true);
    const auto step = line.find("step");
    if (step == line.end()) Damaged("no \"step\"");
    if (!step->is_null()) {
        if (!step->is_number() || !(step->get<double>() >= kMinFixedDt && step->get<double>() <= kMaxFixedDt)) {
            Damaged("\"step\" must be null or seconds from 0.0001 to 1");
        }
        start.step = step->get<double>();
    }
    const auto scene = line.find("scene");
    if (scene == line.end() || !scene->is_string() || scene->get<std::string>().empty()) Damaged("no \"scene\"");
    start.scene = scene->get<std::string>();
    start.keepCovers = Flag(line, "covers");
    const auto save = line.find("save");
    if (save == line.end() || !save->is_object()) Damaged("\"save\" must be an object of whole numbers");
    for (const auto& [key, value] : save->items()) {
        if (!value.is_number_integer()) Damaged("the save's \"" + key + "\" must be a whole number");
        start.save.emplace_back(key, value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX
                                         ? LLONG_MAX
                                         : value.get<long long>());
    }
    return start;
}

std::string EventLine(const RecordedEvent& event) {
    ordered line = {{"f", event.frame}};
    switch (event.kind) {
        case RecordedEvent::Kind::Input: {
            const InputChange& c = event.input;
            if (c.kind == InputChange::Kind::Listen) {
                line["listen"] = SourceName(c.source);
                break;
            }
            line["src"] = SourceName(c.source);
            switch (c.kind) {
                case InputChange::Kind::Position: line["at"] = {c.position.x, c.position.y}; break;
                case InputChange::Kind::Button:
                    line["button"] = c.index;
                    line["down"] = c.change == engine::ButtonChange::Press;
                    break;
                case InputChange::Kind::Key:
                    line["key"] = kKeyNames.at(static_cast<std::size_t>(c.index));
                    line["down"] = c.change == engine::ButtonChange::Press;
                    break;
                case InputChange::Kind::Wheel: line["wheel"] = c.wheel; break;
                default: break;
            }
            break;
        }
        case RecordedEvent::Kind::Step: line["us"] = event.micros; break;
        case RecordedEvent::Kind::Window: line["window"] = kWindowNames.at(static_cast<std::size_t>(event.window)); break;
        case RecordedEvent::Kind::Size: line["size"] = {event.width, event.height}; break;
    }
    return line.dump();
}

namespace {
RecordedEvent EventFrom(const json& line);
}

RecordedEvent ParseEvent(const std::string& text) { return EventFrom(Parse(text)); }

namespace {
RecordedEvent EventFrom(const json& line) {
    RecordedEvent event;
    event.frame = WholeNumber(line, "f", 1, kMaxFrames);
    const char* field = nullptr;
    for (const char* candidate : kEventFields) {
        if (!line.contains(candidate)) continue;
        if (field) Damaged(std::string("both \"") + field + "\" and \"" + candidate + "\"");
        field = candidate;
    }
    if (!field) Damaged("no event (listen, at, button, key, wheel, us, window or size)");
    const std::string_view name = field;
    InputChange& c = event.input;
    if (name == "us") {
        event.kind = RecordedEvent::Kind::Step;
        event.micros = WholeNumber(line, "us", 0, kMaxMicros);
        return event;
    }
    if (name == "window") {
        event.kind = RecordedEvent::Kind::Window;
        const json& value = line.at("window");
        for (std::size_t i = 0; i < kWindowNames.size(); ++i) {
            if (value.is_string() && value.get<std::string>() == kWindowNames[i]) {
                event.window = static_cast<WindowChange>(i);
                return event;
            }
        }
        Damaged("\"window\" must be paused, resumed, focus-lost, fullscreen or windowed");
    }
    if (name == "size") {
        event.kind = RecordedEvent::Kind::Size;
        std::tie(event.width, event.height) = Pair(line, "size", true);
        return event;
    }
    if (name == "listen") {
        c.kind = InputChange::Kind::Listen;
        c.source = SourceOf(line.at("listen"), "listen");
        return event;
    }
    if (!line.contains("src")) Damaged("no \"src\"");
    c.source = SourceOf(line.at("src"), "src");
    if (name == "at") {
        c.kind = InputChange::Kind::Position;
        Pair(line, "at", false);
        c.position = {Coordinate(line.at("at")[0], "at"), Coordinate(line.at("at")[1], "at")};
    } else if (name == "wheel") {
        c.kind = InputChange::Kind::Wheel;
        c.wheel = Coordinate(line.at("wheel"), "wheel");
    } else if (name == "button") {
        c.kind = InputChange::Kind::Button;
        c.index = static_cast<int>(WholeNumber(line, "button", 0, engine::Input::kButtonCount - 1));
        c.change = Flag(line, "down") ? engine::ButtonChange::Press : engine::ButtonChange::Release;
    } else {
        c.kind = InputChange::Kind::Key;
        const json& value = line.at("key");
        std::size_t i = 0;
        while (i < kKeyNames.size() && !(value.is_string() && value.get<std::string>() == kKeyNames[i])) ++i;
        if (i == kKeyNames.size()) Damaged("\"key\" names no key this program knows");
        c.index = static_cast<int>(i);
        c.change = Flag(line, "down") ? engine::ButtonChange::Press : engine::ButtonChange::Release;
    }
    return event;
}
}  // namespace

// ---- Recording ---------------------------------------------------------------------------------

InputRecorder::InputRecorder(fs::path file, const RecordingStart& start, std::uintmax_t limit)
    : _file(std::move(file)), _limit(limit) {
    _out.open(_file, std::ios::binary | std::ios::trunc);
    if (!_out) throw std::runtime_error("cannot write the input recording " + _file.string());
    const std::string line = StartLine(start) + '\n';
    _bytes = line.size();
    _out << line;
    Flush();
}

InputRecorder::~InputRecorder() { Finish("stopped"); }

void InputRecorder::Attach(engine::Input& input) {
    input.Observe([this](const InputChange& change) { Take(change); });
}

RecordedEvent InputRecorder::Next(RecordedEvent::Kind kind) const {
    RecordedEvent event;
    event.frame = _frames + 1;
    event.kind = kind;
    return event;
}

void InputRecorder::Take(const InputChange& change) {
    if (_finished) return;
    if (change.kind == InputChange::Kind::Latch) {
        WritePendingPosition();
        ++_frames;
        // About once a second the lines reach the file, so a killed run leaves most of its input.
        if (_frames % kFlushFrames == 0) Flush();
        return;
    }
    RecordedEvent event = Next(RecordedEvent::Kind::Input);
    event.input = change;
    if (change.kind == InputChange::Kind::Position) {
        // A move replaces the one before it when nothing came between: only the last counts.
        _pendingPosition = event;
        return;
    }
    WritePendingPosition();
    Write(event);
}

void InputRecorder::WritePendingPosition() {
    if (!_pendingPosition) return;
    Write(*_pendingPosition);
    _pendingPosition.reset();
}

void InputRecorder::Step(long micros) {
    if (micros == _lastMicros) return;
    _lastMicros = micros;
    RecordedEvent event = Next(RecordedEvent::Kind::Step);
    event.micros = micros;
    Write(event);
}

void InputRecorder::Window(WindowChange change) {
    WritePendingPosition();
    RecordedEvent event = Next(RecordedEvent::Kind::Window);
    event.window = change;
    Write(event);
}

void InputRecorder::Size(int width, int height) {
    RecordedEvent event = Next(RecordedEvent::Kind::Size);
    event.width = width;
    event.height = height;
    Write(event);
}

void InputRecorder::Write(const RecordedEvent& event) {
    if (_finished) return;
    const std::string line = EventLine(event) + '\n';
    // A recording a replay would refuse as too big ends here instead, at the last whole frame: it
    // still replays up to that frame.
    if (_bytes + line.size() + kEndLineReserve > _limit) {
        engine::LogError("The input recording " + _file.string() + " reached its limit of " +
                         std::to_string(_limit) + " bytes at frame " + std::to_string(_frames) +
                         "; the rest of the run is not recorded");
        Finish("the recording reached its limit");
        return;
    }
    _bytes += line.size();
    _out << line;
}

void InputRecorder::Flush() {
    _out.flush();
    if (!_out && !_failed) {
        _failed = true;
        engine::LogError("The input recording " + _file.string() + " could not be written in full");
    }
}

void InputRecorder::Finish(const std::string& why) {
    if (_finished) return;
    // A move queued after the last latch never reached a frame: it is left out.
    _pendingPosition.reset();
    _out << ordered{{"end", _frames}, {"why", why}}.dump() << '\n';
    _finished = true;
    Flush();
}

// ---- Reading -----------------------------------------------------------------------------------

Recording ReadRecording(const fs::path& file, const std::string& version) {
    const std::string name = "the replay file " + file.string();
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status)) throw ReplayError(name + " does not exist");
    if (!fs::is_regular_file(status)) throw ReplayError(name + " is not a regular file");
    const std::uintmax_t bytes = fs::file_size(file, error);
    if (error || bytes > kMaxReplayBytes) {
        throw ReplayError(name + " is above the limit of " + std::to_string(kMaxReplayBytes >> 20) + " MB");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError(name + " cannot be read");

    Recording recording;
    std::string line;
    long number = 0;
    auto damaged = [&](const std::string& what) {
        return ReplayError(name + " is damaged at line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        // A line cut short by a kill has no newline; it is not trusted even when it parses.
        if (in.eof()) throw damaged("the line is cut short (a run that was killed leaves one); without it the lines before it replay");
        if (recording.ended) throw damaged("a line after the end line");
        try {
            if (number == 1) {
                recording.start = ParseStart(line);
                if (recording.start.version != version) {
                    throw ReplayError(name + " was recorded by covertake " + recording.start.version +
                                      "; this is covertake " + version);
                }
                continue;
            }
            const json value = Parse(line);
            if (value.contains("end")) {
                recording.endFrame = WholeNumber(value, "end", 0, kMaxFrames);
                if (!recording.events.empty() && recording.events.back().frame > recording.endFrame + 1) {
                    throw damaged("the end comes before frame " + std::to_string(recording.events.back().frame));
                }
                recording.ended = true;
                continue;
            }
            RecordedEvent event = EventFrom(value);
            if (!recording.events.empty() && event.frame < recording.events.back().frame) {
                throw damaged("frame " + std::to_string(event.frame) + " after frame " +
                              std::to_string(recording.events.back().frame));
            }
            recording.events.push_back(event);
        } catch (const ReplayError&) {
            throw;
        } catch (const std::exception& e) {
            throw damaged(e.what());
        }
    }
    if (number == 0) throw ReplayError(name + " is empty");
    if (!recording.ended) recording.endFrame = recording.events.empty() ? 0 : recording.events.back().frame;
    return recording;
}

// ---- Replaying ---------------------------------------------------------------------------------

std::vector<RecordedEvent> ReplayPlayer::BeforeFrame(engine::Input& input) {
    std::vector<RecordedEvent> others;
    const long frame = _frame + 1;
    const auto& events = _recording.events;
    for (; _next < events.size() && events[_next].frame <= frame; ++_next) {
        const RecordedEvent& event = events[_next];
        if (event.kind == RecordedEvent::Kind::Input) {
            input.Apply(event.input);
        } else {
            if (event.kind == RecordedEvent::Kind::Step) _micros = event.micros;
            others.push_back(event);
        }
    }
    return others;
}

}  // namespace Corvane::Covertake::App
