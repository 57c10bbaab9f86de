#pragma once
// Where the game keeps its save file and log.

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/covertake when that variable is set to an absolute path, else
// $HOME/.local/share/covertake. Throws std::runtime_error when neither variable is usable.
// The folder is not created here; SqliteStore::Open creates it.
std::filesystem::path DefaultDataDir();

}  // namespace engine
