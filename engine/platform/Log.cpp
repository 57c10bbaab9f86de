#include "engine/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

struct LogState {
    std::ofstream file;
    std::filesystem::path path;
    std::uintmax_t size = 0;  // bytes in the open file
    std::uintmax_t rotateAt = kLogRotateBytes;
    bool toStderr = true;
    bool fileOnly = false;  // the line being written skips stderr
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

std::filesystem::path OldFile(const std::filesystem::path& file) {
    std::filesystem::path old = file;
    old += ".1";
    return old;
}

// Moves the full file aside as "<name>.1" and starts a fresh one. Failing to move it, the file is
// emptied instead, so the log stays bounded either way.
void Rotate(LogState& state) {
    state.file.close();
    std::error_code error;
    std::filesystem::rename(state.path, OldFile(state.path), error);
    state.file.open(state.path, error ? std::ios::trunc : std::ios::app);
    state.size = 0;
}

}  // namespace

void WriteLogLine(LogLevel level, std::string_view line) {
    LogState& state = State();
    const char* tag = level == LogLevel::Error ? "[error] " : "[debug] ";
    if (state.toStderr && !state.fileOnly) {
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    if (state.file.is_open()) {
        const std::uintmax_t bytes = std::strlen(tag) + line.size() + 1;
        if (state.size > 0 && state.size + bytes > state.rotateAt) Rotate(state);
        state.file << tag << line << '\n';
        state.file.flush();
        state.size += bytes;
    }
    for (LogCapture* capture : state.captures) {
        capture->_lines.push_back({level, std::string(line)});
    }
}

void Log(std::string_view line) { WriteLogLine(LogLevel::Debug, line); }

void LogErrorToFile(std::string_view line) {
    LogState& state = State();
    state.fileOnly = true;
    WriteLogLine(LogLevel::Error, line);
    state.fileOnly = false;
}

void LogError(std::string_view line) { WriteLogLine(LogLevel::Error, line); }

bool OpenLogFile(const std::filesystem::path& file, std::uintmax_t rotateAtBytes) {
    LogState& state = State();
    state.file.close();
    state.path = file;
    state.rotateAt = std::max<std::uintmax_t>(rotateAtBytes, 1);
    std::error_code error;
    state.size = std::filesystem::exists(file, error) ? std::filesystem::file_size(file, error) : 0;
    if (error) state.size = 0;
    errno = 0;
    if (state.size >= state.rotateAt) {
        Rotate(state);
    } else {
        state.file.open(file, std::ios::app);
    }
    if (!state.file.is_open()) {
        const int reason = errno;
        LogError("Cannot open the log file " + file.string() + (reason ? std::string(": ") + std::strerror(reason) : ""));
        return false;
    }
    return true;
}

void CloseLogFile() { State().file.close(); }

void LogToStderr(bool enabled) { State().toStderr = enabled; }
bool LogToStderr() { return State().toStderr; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int LogCapture::CountErrors(std::string_view fragment) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
