#pragma once
// Where the game keeps its save file and log.

#include <filesystem>

namespace engine {

// The program's own folder under the user's data folder: $XDG_DATA_HOME/<programFolder> when that
// variable is set to an absolute path, else $HOME/.local/share/<programFolder>. Throws
// std::runtime_error when neither variable is usable. The folder is not created here;
// SqliteStore::Open creates it.
std::filesystem::path DefaultDataDir(const std::filesystem::path& programFolder);

// The environment variable `name` when it holds an absolute path; nullptr when it is unset, empty or
// relative (such values are ignored, as the XDG base directory rules ask).
const char* AbsoluteEnv(const char* name);

}  // namespace engine

#include <memory>
#include <string_view>

namespace engine {

// One game per data folder: an exclusive lock (flock) on a lock file in the folder, held for as
// long as this object lives. The system drops the lock when the process ends, however it ends, so
// a killed game never leaves its folder locked.
class DataDirLock {
public:
    // Takes the folder's lock through the lock file `fileName` in it (the program names it); nullptr
    // when another holder has it. The folder must exist. Throws std::runtime_error, naming the file
    // and the reason, when the lock file cannot be opened.
    static std::unique_ptr<DataDirLock> TryAcquire(const std::filesystem::path& dataDir, std::string_view fileName);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace engine
