#include "engine/platform/PathChecks.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The reason the folder cannot be used, "" when it can.
std::string FolderProblem(const std::filesystem::path& folder, int accessMode) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return Reason(errno);
    if (!S_ISDIR(info.st_mode)) return Reason(ENOTDIR);
    if (::access(folder.c_str(), accessMode) != 0) return Reason(errno);
    return {};
}

}  // namespace

std::string CheckFolder(const std::filesystem::path& folder, FolderUse use) {
    return FolderProblem(folder, use == FolderUse::ReadWrite ? (R_OK | W_OK | X_OK) : (R_OK | X_OK));
}

std::string MakeWritableFolder(const std::filesystem::path& folder) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::string problem = CheckFolder(folder, FolderUse::ReadWrite);
    // A folder that could not be made says why it could not ("Permission denied"); one that exists
    // but cannot be used, or a file in the way ("File exists" from the maker), says what the check found.
    std::error_code ignored;
    if (!problem.empty() && made && !std::filesystem::exists(folder, ignored) &&
        made != std::errc::file_exists && made != std::errc::not_a_directory) {
        problem = made.message();
    }
    return problem;
}

std::string CheckNewFile(const std::filesystem::path& file) {
    if (file.empty() || !file.has_filename()) return "not a file name";
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    if (std::string problem = FolderProblem(folder, W_OK | X_OK); !problem.empty()) {
        return "the folder " + folder.string() + ": " + problem;
    }
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return Reason(EISDIR);
        if (::access(file.c_str(), W_OK) != 0) return Reason(errno);
    }
    return {};
}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::optional<std::filesystem::path> FindFolder(const std::string& name, std::span<const std::filesystem::path> roots) {
    for (const auto& root : roots) {
        if (root.empty()) continue;
        std::error_code error;
        const auto candidate = root / name;
        if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace engine
