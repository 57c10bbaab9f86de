// Start-up: a headless process from its start until it has presented its first frame of a scene and
// exited, for every scene the program offers (or those named), beside a bare process that opens the
// same headless SDL + GL surface, presents one cleared frame and exits. All are measured in the same
// run, in rounds: each round starts the bare process, then every scene once, so a machine that drifts
// moves them alike; a scene's ratio is taken run by run against the bare run of its round. Both kinds
// include process start and teardown alike.
// Goal: every scene <= 1.5 x bare (median of the run-by-run ratios).
//
// The game sets its heap up at start (HeapSettings.h: trim and mmap thresholds, huge pages over the
// first tens of megabytes), which also speeds up the parts it shares with the bare process (opening
// and closing the GL surface). So a second floor runs beside it: the same bare process with the
// game's heap settings. The goal stays against the plain bare process; the ratio against the tuned
// one shows what the scene itself costs beyond the surface.
//
// The gallery scenes open over stand-in covers that an earlier run kept (the first, uncounted round
// makes them once in the temporary folder), as a player's gallery opens over covers already there.
//
// Usage: bench_startup [runs] [--scene NAME]... [--program PATH]
//        (default 7 runs, every scene but "empty", the covertake built beside this bench)

#include "app/HeapSettings.h"
#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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

// The scenes the program lists at the end of its --help text ("Scenes: a b c").
std::vector<std::string> ListScenes(const fs::path& program) {
    std::vector<std::string> scenes;
    const std::string command = "'" + program.string() + "' --help";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return scenes;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe)) {
        const std::string text(line.data());
        if (text.rfind("Scenes:", 0) != 0) continue;
        std::istringstream words(text.substr(7));
        for (std::string name; words >> name;) {
            if (name != "empty") scenes.push_back(name);
        }
    }
    ::pclose(pipe);
    return scenes;
}

int Bare(bool gameHeap) {
    if (gameHeap) {
        Corvane::Covertake::App::TuneHeap();
        Corvane::Covertake::App::HugePagesForHeap();
    }
    engine::GlContextOptions options;
    options.headless = true;
    options.vsync = false;
    auto context = engine::GlContext::Create(options);
    bench::BareFrame(*context, context->Width(), context->Height());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare") return Bare(false);
    if (argc > 1 && std::string(argv[1]) == "--bare-game-heap") return Bare(true);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int runs = 7;
    std::vector<std::string> scenes;
    const fs::path self = engine::ExecutablePath();
    fs::path game = self.parent_path().parent_path() / "app" / "covertake";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scene" && i + 1 < argc) {
            scenes.emplace_back(argv[++i]);
        } else if (arg == "--program" && i + 1 < argc) {
            game = argv[++i];
        } else {
            runs = std::max(3, std::atoi(arg.c_str()));
        }
    }
    if (scenes.empty()) scenes = ListScenes(game);
    if (scenes.empty()) {
        std::fprintf(stderr, "bench_startup: %s lists no scenes\n", game.string().c_str());
        return 1;
    }
    const fs::path data = fs::temp_directory_path() / ("covertake-bench-startup-" + std::to_string(::getpid()));

    std::vector<double> bare, tunedBare;
    std::vector<std::vector<double>> started(scenes.size()), ratios(scenes.size()), tunedRatios(scenes.size());
    for (int i = 0; i < runs + 1; ++i) {  // the first round warms the file cache and is not counted
        const double b = RunMs({self.string(), "--bare"});
        if (b < 0) {
            std::fprintf(stderr, "bench_startup: the bare run failed\n");
            return 1;
        }
        const double t = RunMs({self.string(), "--bare-game-heap"});
        if (t < 0) {
            std::fprintf(stderr, "bench_startup: the bare run with the game's heap settings failed\n");
            return 1;
        }
        if (i > 0) {
            bare.push_back(b);
            tunedBare.push_back(t);
        }
        for (std::size_t s = 0; s < scenes.size(); ++s) {
            // A fresh data folder each run: a first start, as a new player has it.
            std::error_code ignored;
            fs::remove_all(data, ignored);
            const double g = RunMs({game.string(), "--headless", "--frames", "1", "--scene", scenes[s], "--data-dir",
                                    data.string()});
            if (g < 0) {
                std::fprintf(stderr, "bench_startup: the scene '%s' failed to start\n", scenes[s].c_str());
                return 1;
            }
            if (i > 0) {
                started[s].push_back(g);
                ratios[s].push_back(g / b);
                tunedRatios[s].push_back(g / t);
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);

    std::printf("start-up to the first presented frame (and exit), %d runs each\n", runs);
    const bench::Figures bareFigures = bench::Summarise(bare);
    std::printf("  %-22s median %7.1f ms   min %7.1f   max %7.1f\n", "bare SDL + GL", bareFigures.median,
                *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
    const bench::Figures tunedFigures = bench::Summarise(tunedBare);
    std::printf("  %-22s median %7.1f ms   min %7.1f   max %7.1f   (%.2f x bare)\n", "bare, game's heap", tunedFigures.median,
                *std::min_element(tunedBare.begin(), tunedBare.end()), *std::max_element(tunedBare.begin(), tunedBare.end()),
                bench::Summarise([&] {
                    std::vector<double> r;
                    for (std::size_t i = 0; i < bare.size(); ++i) r.push_back(tunedBare[i] / bare[i]);
                    return r;
                }()).median);
    int over = 0;
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const bench::Figures f = bench::Summarise(started[s]);
        const bench::Figures r = bench::Summarise(ratios[s]);
        const double low = *std::min_element(ratios[s].begin(), ratios[s].end());
        const double high = *std::max_element(ratios[s].begin(), ratios[s].end());
        if (r.median > 1.5) ++over;
        std::printf("  %-22s median %7.1f ms   ratio %.2f x (%.2f..%.2f)   %.2f x bare with the game's heap%s\n",
                    scenes[s].c_str(), f.median, r.median, low, high, bench::Summarise(tunedRatios[s]).median,
                    r.median > 1.5 ? "   over 1.5" : "");
    }
    std::printf("  goal: every scene <= 1.5 x bare; %d of %zu over\n", over, scenes.size());
    return 0;
}
