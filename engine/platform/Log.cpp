#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct LogState {
    std::ofstream file;
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void WriteLogLine(LogLevel level, std::string_view line) {
    LogState& state = State();
    const char* tag = level == LogLevel::Error ? "[error] " : "[debug] ";
    if (state.toStderr) {
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    if (state.file.is_open()) {
        state.file << tag << line << '\n';
        state.file.flush();
    }
    for (LogCapture* capture : state.captures) {
        capture->_lines.push_back({level, std::string(line)});
    }
}

void Log(std::string_view line) { WriteLogLine(LogLevel::Debug, line); }
void LogError(std::string_view line) { WriteLogLine(LogLevel::Error, line); }

bool OpenLogFile(const std::filesystem::path& file) {
    LogState& state = State();
    state.file.close();
    state.file.open(file, std::ios::app);
    if (!state.file.is_open()) {
        LogError("Cannot open the log file " + file.string());
        return false;
    }
    return true;
}

void CloseLogFile() { State().file.close(); }

void SetLogToStderr(bool enabled) { State().toStderr = enabled; }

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
