#pragma once
// A report a player can send when a run ends in an unexpected failure: a folder
// <data folder>/reports/<date>-<time>/ holding the end of the log, the save's values, the
// program's version with the seed of the run, and the run's input so far (input.jsonl, which
// --replay plays back).

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class SqliteStore;
}

namespace Corvane::Covertake::App {

inline constexpr int kReportLogLines = 400;

// Writes the report and returns its folder, or an empty path (after logging why) when it could not
// be written. `store` may be null (the save never opened); `inputRecording` may be empty (no input
// was recorded).
std::filesystem::path WriteFailureReport(const std::filesystem::path& dataDir, const std::filesystem::path& logFile,
                                         const engine::SqliteStore* store, const std::string& seed,
                                         const std::string& failure,
                                         const std::filesystem::path& inputRecording = {});

}  // namespace Corvane::Covertake::App
