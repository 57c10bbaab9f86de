#pragma once
// Ending the program on SIGTERM and SIGINT, promptly at any moment.
//
// The first signal asks for a stop: StopRequested() turns true, the frame loop ends after the frame
// it is in and the program shuts down as usual. A deadline starts with it: if the program is still
// running when it passes (a long scene build, a long teardown), or when a second signal comes, the
// process ends at once with _exit(128 + the first signal's number). Nothing is lost by that: the
// save commits each write as it is made and the log writes each line through.
//
// Install once, early in main(), before SDL is initialised (SDL then leaves the handlers alone).
// The program's name starts the line printed when the process ends at once ("<name>: ..."); names
// longer than kMaxProgramName bytes are cut.

#include <cstddef>
#include <string_view>

namespace engine {

// ---- Setting up -----------------------------------------------------------------------------
inline constexpr std::size_t kMaxProgramName = 63;
void InstallStopSignals(std::string_view programName, unsigned deadlineSeconds = 3);

// ---- Reading (any thread, any time) ---------------------------------------------------------
bool StopRequested();
// The signal that asked for the stop (SIGTERM or SIGINT), 0 when none did.
int StopSignal();
// "SIGTERM", "SIGINT" or "a signal".
const char* StopSignalName();

}  // namespace engine
