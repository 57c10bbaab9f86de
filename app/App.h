#pragma once
// The composition root: everything main() does after the command line was read.

#include <string>

#include "app/CommandLine.h"

namespace Corvane::Covertake::App {

// The names the program gives the engine: its own (messages, the data folder) and the environment
// variable that lists extra font folders.
inline constexpr const char* kProgramName = "covertake";
inline constexpr const char* kFontPathVariable = "COVERTAKE_FONT_PATH";
// The lock file that keeps a second game out of a data folder while one runs.
inline constexpr const char* kLockFileName = "covertake.lock";

// Runs the program; returns the exit code (0 fine, 1 a failure at start-up, 2 a bad argument).
int RunApp(const Options& options);
// "Scenes: ..." for --help.
std::string SceneListText();

}  // namespace Corvane::Covertake::App
