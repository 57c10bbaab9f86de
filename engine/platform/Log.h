#pragma once
// Debug and error log.
//
// Lines go to stderr and, once a log file is opened, to that file as well. Format lines with
// fmt::format and its numbered placeholders ("PlayerDataIndex {0} ."), then hand them here.
// Main thread only. A LogCapture collects the lines written while it lives, for tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

// ---- Writing ------------------------------------------------------------------------------
void Log(std::string_view line);       // a debug line
void LogError(std::string_view line);  // an error line (unobserved failures, bad files)

// ---- Sinks --------------------------------------------------------------------------------
// Opens (appending) the log file; returns false and writes an error line when it cannot.
bool OpenLogFile(const std::filesystem::path& file);
void CloseLogFile();
// Silences stderr (the file and captures still receive lines). Benchmarks use it.
void SetLogToStderr(bool enabled);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every line written while it exists. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // Number of captured lines containing the fragment (at the given level, or any).
    int Count(std::string_view fragment) const;
    int CountErrors(std::string_view fragment = {}) const;
    void Clear() { _lines.clear(); }

private:
    friend void WriteLogLine(LogLevel, std::string_view);
    std::vector<LogLine> _lines;
};

void WriteLogLine(LogLevel level, std::string_view line);

}  // namespace engine
