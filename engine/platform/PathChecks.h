#pragma once
// Checking the folders and files the program is pointed at before it uses them, and finding the
// folders it ships with. The checks return the operating system's reason in words ("No such file or
// directory", "Permission denied", "Not a directory"), or an empty string when the path is fine.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace engine {

enum class FolderUse {
    Read,       // list and read files in it
    ReadWrite,  // also create and replace files in it
};

// ---- Checks (return "" when fine, else the reason) -------------------------------------------
// An existing folder that can be used the given way.
std::string CheckFolder(const std::filesystem::path& folder, FolderUse use);
// A folder for the program's own files: made (with its parents) when missing, then checked for
// reading and writing.
std::string MakeWritableFolder(const std::filesystem::path& folder);
// A file the program will create or replace: its folder exists and takes new files, and the path
// is not a folder itself.
std::string CheckNewFile(const std::filesystem::path& file);

// ---- Finding shipped folders -------------------------------------------------------------------
// The running program's own file (from /proc/self/exe); empty when the system does not say.
std::filesystem::path ExecutablePath();
// The first root that holds a folder called `name`, as root / name.
std::optional<std::filesystem::path> FindFolder(const std::string& name, std::span<const std::filesystem::path> roots);

}  // namespace engine
