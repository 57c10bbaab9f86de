#pragma once
// Debug and error log.
//
// Lines go to stderr and, once a log file is opened, to that file as well. Format lines with
// fmt::format and its numbered placeholders ("PlayerDataIndex {0} ."), then hand them here.
// Main thread only. A LogCapture collects the lines written while it lives, for tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

// ---- Writing ------------------------------------------------------------------------------
void Log(std::string_view line);       // a debug line
void LogError(std::string_view line);  // an error line (unobserved failures, bad files)
// An error line for the file and captures only, when the user was already told on stderr.
void LogErrorToFile(std::string_view line);

// ---- Sinks --------------------------------------------------------------------------------
// The log file stays bounded: once it would pass this size it becomes "<name>.1" (replacing the
// previous old file) and a fresh file starts, so at most two files of about this size are kept.
inline constexpr std::uintmax_t kLogRotateBytes = 1024 * 1024;
// Opens (appending) the log file, rotating it first when it is already full; returns false and
// writes an error line naming the reason when it cannot.
bool OpenLogFile(const std::filesystem::path& file, std::uintmax_t rotateAtBytes = kLogRotateBytes);
void CloseLogFile();
// Silences stderr (the file and captures still receive lines). Benchmarks use it.
void LogToStderr(bool enabled);
bool LogToStderr();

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
