// covertake: the game's program. Parses the command line, opens the save and the log, builds the
// scene and runs the frame loop in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/HeapSettings.h"
#include "engine/platform/StopSignals.h"

int main(int argc, char** argv) {
    using namespace Corvane::Covertake::App;
    TuneHeap();
    HugePagesForHeap();
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "covertake: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(UsageText().c_str(), stdout);
        std::fputs(SceneListText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    // Before anything starts SDL, so SDL leaves these handlers in place.
    engine::InstallStopSignals(kProgramName);
    return RunApp(parsed.options);
}
