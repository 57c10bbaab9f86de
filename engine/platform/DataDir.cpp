#include "engine/platform/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace engine {

const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return nullptr;
    }
    return value;
}

std::filesystem::path DefaultDataDir(const std::filesystem::path& programFolder) {
    if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) {
        return std::filesystem::path(xdg) / programFolder;
    }
    if (const char* home = AbsoluteEnv("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / programFolder;
    }
    throw std::runtime_error(
        "Cannot find the data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path "
        "(use --data-dir)");
}

// ---- DataDirLock -----------------------------------------------------------------------------

std::unique_ptr<DataDirLock> DataDirLock::TryAcquire(const std::filesystem::path& dataDir, std::string_view fileName) {
    const std::filesystem::path file = dataDir / fileName;
    // Close-on-exec: a program the game starts must not keep the folder locked after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw std::runtime_error("Cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) return nullptr;
        throw std::runtime_error("Cannot lock " + file.string() + ": " + std::strerror(reason));
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() { ::close(_fd); }

}  // namespace engine
