#pragma once
// The player's own folders (the XDG user directories), for files the player asked to keep outside
// the game's data folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The pictures folder: what `xdg-user-dir PICTURES` prints, when that program is installed and
// prints an absolute path other than the home folder itself; else $HOME/Pictures. The program is
// started directly (no shell) with a fixed argument list. The folder may not exist yet. Empty when
// neither the program nor $HOME gives an answer.
std::filesystem::path PicturesFolder();

// Runs `argv[0]` (looked up in PATH) with `argv`, no shell, and returns its standard output when it
// exits 0 within a few seconds; nullopt otherwise (not installed, failed, too slow). Standard input
// and standard error are /dev/null.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv);

}  // namespace engine
