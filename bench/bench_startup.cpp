// Start-up of the game: a headless process from its start until it has presented its first frame of
// the game scene and exited, beside a bare process that opens the same headless SDL + GL surface,
// presents one cleared frame and exits, both measured in the same run (alternating, median of the
// runs). Goal: game <= 2.5 x bare. Both figures include process start and teardown alike.
//
// Usage: bench_startup [runs] [path to covertake]   (default: the covertake built beside this bench)

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/PathChecks.h"
#include "engine/render/gl/GlContext.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program to its end; returns the wall time in milliseconds, or -1 when it failed.
double RunMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = bench::Clock::now();
    // The program's own lines go nowhere, so only the figures are printed.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double ms = bench::Ms(start, bench::Clock::now());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

int Bare() {
    engine::GlContextOptions options;
    options.headless = true;
    options.vsync = false;
    auto context = engine::GlContext::Create(options);
    bench::BareFrame(*context, context->Width(), context->Height());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare") return Bare();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
    const fs::path self = engine::ExecutablePath();
    const fs::path game = argc > 2 ? fs::path(argv[2]) : self.parent_path().parent_path() / "app" / "covertake";
    const fs::path data = fs::temp_directory_path() / ("covertake-bench-startup-" + std::to_string(::getpid()));

    std::vector<double> bare, started;
    for (int i = 0; i < runs; ++i) {
        const double b = RunMs({self.string(), "--bare"});
        // A fresh data folder each run: a first start, as a new player has it.
        std::error_code ignored;
        fs::remove_all(data, ignored);
        const double g = RunMs({game.string(), "--headless", "--frames", "1", "--data-dir", data.string()});
        if (b < 0 || g < 0) {
            std::fprintf(stderr, "bench_startup: a run failed (bare %.1f ms, game %.1f ms)\n", b, g);
            return 1;
        }
        bare.push_back(b);
        started.push_back(g);
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    const bench::Figures bareFigures = bench::Summarise(bare), gameFigures = bench::Summarise(started);
    std::printf("start-up to the first frame, %d runs each\n", runs);
    std::printf("  bare SDL + GL, one frame   median %7.1f ms   p95 %7.1f ms\n", bareFigures.median, bareFigures.p95);
    std::printf("  covertake (game scene)     median %7.1f ms   p95 %7.1f ms\n", gameFigures.median, gameFigures.p95);
    std::printf("  ratio %.2f x (goal <= 2.5 x)\n", gameFigures.median / bareFigures.median);
    return 0;
}
