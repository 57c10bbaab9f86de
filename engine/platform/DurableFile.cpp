#include "engine/platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

FileWriteResult Failure(int error) {
    return {std::strerror(error), error == ENOSPC || error == EDQUOT || error == EFBIG};
}

// Writes all of `size` bytes, retrying short writes and interruptions; 0 or the errno.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

FileWriteResult WriteDurably(const std::filesystem::path& file, const char* data, std::size_t size) {
    // A name of its own per write, so two writers of different files in one folder never meet.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(errno);
    int error = WriteAll(fd, data, size);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failure(error);
    }
    SyncFolder(file.parent_path());
    return {};
}

}  // namespace

FileWriteResult WriteFileDurably(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    return WriteDurably(file, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FileWriteResult WriteFileDurably(const std::filesystem::path& file, std::string_view text) {
    return WriteDurably(file, text.data(), text.size());
}

FileWriteResult AppendFileDurably(const std::filesystem::path& file, std::string_view text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(errno);
    const off_t before = ::lseek(fd, 0, SEEK_END);
    int error = WriteAll(fd, text.data(), text.size());
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A part written before the disk filled up is cut off again, so the next line starts clean.
    if (error != 0 && before >= 0 && ::ftruncate(fd, before) == 0) ::fsync(fd);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return Failure(error);
    return {};
}

}  // namespace engine
