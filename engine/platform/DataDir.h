#pragma once
// Where the game keeps its save file and log.

#include <filesystem>

namespace engine {

// The program's own folder under the user's data folder: $XDG_DATA_HOME/<programFolder> when that
// variable is set to an absolute path, else $HOME/.local/share/<programFolder>. Throws
// std::runtime_error when neither variable is usable. The folder is not created here;
// SqliteStore::Open creates it.
std::filesystem::path DefaultDataDir(const std::filesystem::path& programFolder);

}  // namespace engine
