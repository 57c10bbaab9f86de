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
// A second table gives the same runs up to the first presented frame alone, as each process reports
// it (app/FirstFrameReport.h), without the teardown that the figures above include.
//
// The gallery scenes open over stand-in covers that an earlier run kept (the first, uncounted round
// makes them once in the temporary folder), as a player's gallery opens over covers already there.
//
// Usage: bench_startup [runs] [--scene NAME]... [--program PATH]
//        (default 7 runs, every scene but "empty", the covertake built beside this bench)

#include "app/FirstFrameReport.h"
#include "app/HeapSettings.h"
#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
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
namespace App = Corvane::Covertake::App;

struct Run {
    double exitMs = -1;   // from the spawn to the end of the process; -1 when it failed
    double firstMs = -1;  // from the spawn to its first presented frame; -1 when it did not say
};

// Runs the program to its end. The program says when it presented its first frame through a pipe
// (see app/FirstFrameReport.h).
Run RunOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    constexpr int kReportFd = 3;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind(std::string(App::kFirstFrameFdVariable) + "=", 0) != 0) environment.emplace_back(*variable);
    }
    environment.push_back(std::string(App::kFirstFrameFdVariable) + "=" + std::to_string(kReportFd));
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {};
    Run run;
    const auto start = bench::Clock::now();
    // The program's own lines go nowhere, so only the figures are printed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    int status = 0;
    const bool waited = spawned == 0 && waitpid(pid, &status, 0) == pid;
    const auto end = bench::Clock::now();
    std::array<char, 64> line{};
    const ssize_t got = ::read(report[0], line.data(), line.size() - 1);
    ::close(report[0]);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.exitMs = bench::Ms(start, end);
    if (got > 0) {
        const long long ns = std::atoll(line.data());
        const auto presented = bench::Clock::time_point(std::chrono::nanoseconds(ns));
        if (ns > 0 && presented >= start && presented <= end) run.firstMs = bench::Ms(start, presented);
    }
    return run;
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
        App::TuneHeap();
        App::HugePagesForHeap();
    }
    engine::GlContextOptions options;
    options.headless = true;
    options.vsync = false;
    auto context = engine::GlContext::Create(options);
    bench::BareFrame(*context, context->Width(), context->Height());
    App::ReportFirstFramePresented();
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

    std::vector<double> bare, tunedBare, tunedFirst;
    std::vector<std::vector<double>> started(scenes.size()), ratios(scenes.size()), tunedRatios(scenes.size());
    std::vector<std::vector<double>> firstFrames(scenes.size()), firstRatios(scenes.size());
    for (int i = 0; i < runs + 1; ++i) {  // the first round warms the file cache and is not counted
        const double b = RunOnce({self.string(), "--bare"}).exitMs;
        if (b < 0) {
            std::fprintf(stderr, "bench_startup: the bare run failed\n");
            return 1;
        }
        const Run tuned = RunOnce({self.string(), "--bare-game-heap"});
        const double t = tuned.exitMs;
        if (t < 0) {
            std::fprintf(stderr, "bench_startup: the bare run with the game's heap settings failed\n");
            return 1;
        }
        if (i > 0) {
            bare.push_back(b);
            tunedBare.push_back(t);
            tunedFirst.push_back(tuned.firstMs);
        }
        for (std::size_t s = 0; s < scenes.size(); ++s) {
            // A fresh data folder each run: a first start, as a new player has it.
            std::error_code ignored;
            fs::remove_all(data, ignored);
            const Run scene = RunOnce({game.string(), "--headless", "--frames", "1", "--scene", scenes[s], "--data-dir",
                                       data.string()});
            const double g = scene.exitMs;
            if (g < 0) {
                std::fprintf(stderr, "bench_startup: the scene '%s' failed to start\n", scenes[s].c_str());
                return 1;
            }
            if (i > 0) {
                started[s].push_back(g);
                ratios[s].push_back(g / b);
                tunedRatios[s].push_back(g / t);
                if (scene.firstMs > 0 && tuned.firstMs > 0) {
                    firstFrames[s].push_back(scene.firstMs);
                    firstRatios[s].push_back(scene.firstMs / tuned.firstMs);
                }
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

    // The same runs to the first presented frame alone, without the teardown.
    std::vector<double> tunedReported;
    for (double ms : tunedFirst) {
        if (ms > 0) tunedReported.push_back(ms);
    }
    if (tunedReported.empty()) return 0;
    std::printf("to the first presented frame alone (as each process reports it)\n");
    std::printf("  %-22s median %7.1f ms\n", "bare, game's heap", bench::Summarise(tunedReported).median);
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        if (firstFrames[s].empty()) {
            std::printf("  %-22s does not report its first frame\n", scenes[s].c_str());
            continue;
        }
        const double low = *std::min_element(firstRatios[s].begin(), firstRatios[s].end());
        const double high = *std::max_element(firstRatios[s].begin(), firstRatios[s].end());
        std::printf("  %-22s median %7.1f ms   %.2f x bare with the game's heap (%.2f..%.2f)\n", scenes[s].c_str(),
                    bench::Summarise(firstFrames[s]).median, bench::Summarise(firstRatios[s]).median, low, high);
    }
    return 0;
}
