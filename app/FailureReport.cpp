#include "app/FailureReport.h"

#include <ctime>
#include <deque>
#include <fstream>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

std::string Stamp() { return engine::LocalTimeText("%Y%m%d-%H%M%S"); }

// The last `count` lines of the file (of the whole file when it is shorter).
std::string Tail(const fs::path& file, int count) {
    std::ifstream in(file);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::move(line));
        if (static_cast<int>(lines.size()) > count) lines.pop_front();
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

bool Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

fs::path WriteFailureReport(const fs::path& dataDir, const fs::path& logFile, const engine::SqliteStore* store,
                            const std::string& seed, const std::string& failure, const fs::path& inputRecording) {
    const fs::path reports = dataDir / "reports";
    std::error_code error;
    fs::create_directories(reports, error);
    fs::path folder;
    for (int n = 1; n < 100 && folder.empty(); ++n) {
        const fs::path candidate = reports / (n == 1 ? Stamp() : Stamp() + "-" + std::to_string(n));
        if (fs::create_directory(candidate, error)) folder = candidate;
    }
    if (folder.empty()) {
        engine::LogErrorToFile("No failure report was written: cannot make a folder in " + reports.string() +
                               (error ? ": " + error.message() : ""));
        return {};
    }
    const std::string version = VersionText() + "seed: " + seed + "\nfailure: " + failure + "\n";
    std::string save;
    if (store) {
        try {
            for (const auto& [key, value] : store->Values()) save += key + " = " + std::to_string(value) + "\n";
        } catch (const std::exception& e) {
            save = std::string("the save could not be read: ") + e.what() + "\n";
        }
    } else {
        save = "the save was not open\n";
    }
    bool written = Write(folder / "version.txt", version) && Write(folder / "save.txt", save) &&
                   Write(folder / "log.txt", Tail(logFile, kReportLogLines));
    if (!inputRecording.empty()) {
        std::error_code copyError;
        fs::copy_file(inputRecording, folder / "input.jsonl", fs::copy_options::overwrite_existing, copyError);
        written = written && !copyError;
    }
    if (!written) {
        engine::LogErrorToFile("The failure report in " + folder.string() + " could not be written in full");
    }
    return folder;
}

}  // namespace Corvane::Covertake::App
