#pragma once
// The composition root: everything main() does after the command line was read.

#include <string>

#include "app/CommandLine.h"

namespace Corvane::Covertake::App {

// Runs the program; returns the exit code (0 fine, 1 a failure at start-up, 2 a bad argument).
int RunApp(const Options& options);
// "Scenes: ..." for --help.
std::string SceneListText();

}  // namespace Corvane::Covertake::App
