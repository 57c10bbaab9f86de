#pragma once
// Writing files so that a crash or a power cut leaves either the old file or the whole new one,
// never a part of it: the bytes go to a temporary name beside the file, are synced to the disk, and
// the temporary file is renamed over the file; the folder is synced so the rename itself lasts.
//
// Every call returns "" on success, else the operating system's reason in words ("No space left on
// device", "Permission denied"); `full` tells a full disk (or quota) apart from other failures. A
// failed write removes its temporary file. Any thread; concurrent writers to one file are the
// caller's business.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct FileWriteResult {
    std::string error;  // empty: written
    bool full = false;  // the disk, the quota or the file size limit is reached (ENOSPC, EDQUOT, EFBIG)
    explicit operator bool() const { return error.empty(); }
};

// Replaces (or creates) `file` with `bytes`, durably.
FileWriteResult WriteFileDurably(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
FileWriteResult WriteFileDurably(const std::filesystem::path& file, std::string_view text);
// Appends `text` to `file` (created when missing) and syncs it. A crash may leave a partial last
// line, so readers of an appended file skip a line they cannot parse.
FileWriteResult AppendFileDurably(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
