// The game's frame times, stage by stage: the perfect bot plays levels at 1080x1920 with a fixed step,
// every frame is timed (step + GPU finish) and filed under the loop's phase, and a bare frame is timed
// every tenth frame of the same run as the floor. Prints per phase p50, p95 and p99, the pacing
// p99 / p50 (goal <= 2 for every stage the player spends time in: phases of at least 100 frames; the
// short hand-over phases between stages are shown for information) and p50 against the bare frame's
// median; then the worst frame of each level against that level's median (the retouch start and the
// captures are the usual suspects), and levels per minute of wall time (the speed of the soak itself).
// Last, what keeping the finished cover costs the verdict: the covers are kept as the game keeps
// them, on every other level only, and the verdict's frames (the frame it opens in and the ones
// after it, where the cover is drawn and then written) of the levels that keep their cover are set
// against those of the levels that keep none, in the same run.
// Beside the times, the processor time of the median frame (every thread of the process: the step and
// the rasteriser's threads), which a machine busy with other work moves much less than the wall
// clock, and each stage's typical drawing work (the median frame's cameras, mesh draws, post
// passes and UI draws), and the frame budget of 60 frames a second: p99 <= 16.7 ms in every stage.
//
// Usage: bench_game [levels=13] [--size WxH] [--cores N] [--trace STAGE]
//        --cores N runs on the first N cores the process may use (as `taskset -c 0,1` does for two),
//                  set before the GL surface exists so that the rasteriser starts that many threads.
//        --trace prints the frame times of each visit to the named stage (e.g. retouch), in order.

#include <epoxy/gl.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/HeapSettings.h"
#include "app/autoplay/AutoplayDriver.h"
#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include "bench/GameHost.h"
#include "engine/platform/Log.h"

namespace {

using namespace Corvane::Covertake;
using namespace Corvane::Covertake::App;

constexpr double kStep = 1.0 / 60.0;
constexpr int kBareEvery = 10;
constexpr double kPacingGoal = 2.0;
constexpr std::size_t kStageFrames = 100;  // phases shorter than this are hand-overs, not stages
constexpr int kVerdictFrames = 90;         // the verdict's frame and those after it, drawing and writing the cover
constexpr double kBudgetMs = 1000.0 / 60.0;

// The processor time of every thread of this process so far, in milliseconds.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Keeps the process on the first `cores` of the cores it may use; false when it cannot.
bool UseCores(int cores) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return taken == cores && sched_setaffinity(0, sizeof(chosen), &chosen) == 0;
}

// A frame's drawing work, as the renderer counted it.
struct Work {
    int cameras = 0, draws = 0, postPasses = 0, uiDraws = 0;
};

int MedianOf(std::vector<int> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct Worst {
    double ms = 0.0;
    GamePhase phase = GamePhase::NotStarted;
    std::vector<double> frames;
};

}  // namespace

int main(int argc, char** argv) {
    int levels = 13;
    int width = 1080;
    int height = 1920;
    int cores = 0;
    std::string trace;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else if (arg == "--cores" && i + 1 < argc) {
            cores = std::atoi(argv[++i]);
            if (cores < 1) levels = 0;
        } else if (arg == "--trace" && i + 1 < argc) {
            trace = argv[++i];
        } else {
            levels = std::atoi(argv[i]);
        }
    }
    if (levels < 1) {
        std::fprintf(stderr, "usage: bench_game [levels] [--size WxH] [--cores N] [--trace STAGE]\n");
        return 2;
    }
    if (cores > 0 && !UseCores(cores)) {
        std::fprintf(stderr, "bench_game: cannot run on %d cores\n", cores);
        return 2;
    }
    // The heap as the game's program sets it at start.
    Corvane::Covertake::App::TuneHeap();
    Corvane::Covertake::App::HugePagesForHeap();
    engine::LogToStderr(false);
    bench::GameHost host("covertake-bench-game", width, height, kStep, true);
    CoverKeeper& keeper = *host.scene->coverKeeper;
    AutoplayDriver driver(host.world, *host.scene, nullptr, {AutoplayPolicy::Perfect, levels, std::nullopt, 1});
    host.world.Driver([&driver] { driver.Frame(); });

    std::map<GamePhase, std::vector<double>> byPhase;
    std::map<GamePhase, std::vector<double>> cpuByPhase;
    std::map<GamePhase, std::vector<Work>> workByPhase;
    std::vector<double> bare;
    std::vector<Worst> perLevel(1);
    double gameMs = 0.0;
    long frames = 0;
    std::vector<double> visit;  // the traced stage's frames since it was entered
    std::vector<double> verdictKeptMs, verdictPlainMs;
    std::vector<int> framesToWrite;  // per kept cover: frames from the verdict until its files were written
    int verdictLeft = 0;             // frames left in the current verdict's stretch
    int verdictFrame = 0;
    int keptBefore = 0;
    bool written = false;
    bool keepingThisVerdict = true;
    keeper.Keeping(true);
    const auto endVisit = [&] {
        if (visit.empty()) return;
        std::printf("trace %s (%zu frames):", trace.c_str(), visit.size());
        for (double ms : visit) std::printf(" %.1f", ms);
        std::printf("\n");
        visit.clear();
    };
    const auto wallStart = bench::Clock::now();
    while (!driver.Finished()) {
        const GamePhase phase = host.scene->game->Phase();
        const auto start = bench::Clock::now();
        const double cpuStart = ProcessCpuMs();
        host.world.Step();
        glFinish();
        const double ms = bench::Ms(start, bench::Clock::now());
        cpuByPhase[phase].push_back(ProcessCpuMs() - cpuStart);
        gameMs += ms;
        byPhase[phase].push_back(ms);
        if (phase != GamePhase::Ending && host.scene->game->Phase() == GamePhase::Ending) {
            verdictLeft = kVerdictFrames;
            verdictFrame = 0;
            keptBefore = host.scene->covers->KeptThisRun();
            written = false;
        }
        if (verdictLeft > 0) {
            (keepingThisVerdict ? verdictKeptMs : verdictPlainMs).push_back(ms);
            ++verdictFrame;
            if (keepingThisVerdict && !written && host.scene->covers->KeptThisRun() > keptBefore) {
                framesToWrite.push_back(verdictFrame);
                written = true;
            }
            if (--verdictLeft == 0) {
                // The next level keeps its cover if this one did not; none is being drawn by now.
                if (keeper.CoversInProgress() > 0) std::printf("a cover was still being drawn %d frames after its verdict\n", kVerdictFrames);
                keepingThisVerdict = !keepingThisVerdict;
                keeper.Keeping(keepingThisVerdict);
            }
        }
        const engine::Renderer::FrameStats& stats = host.Renderer().LastFrameStats();
        workByPhase[phase].push_back({stats.cameras, stats.drawCalls, stats.postPasses, stats.uiDrawCalls});
        if (!trace.empty()) {
            if (GamePhaseName(phase) == trace) visit.push_back(ms);
            else endVisit();
        }
        Worst& level = perLevel.back();
        level.frames.push_back(ms);
        if (ms > level.ms) {
            level.ms = ms;
            level.phase = phase;
        }
        if (driver.Summaries().size() >= perLevel.size()) perLevel.emplace_back();
        if (++frames % kBareEvery == 0) {
            const auto bareStart = bench::Clock::now();
            bench::BareFrame(host.Gl(), host.Gl().Width(), host.Gl().Height());
            glFinish();
            bare.push_back(bench::Ms(bareStart, bench::Clock::now()));
        }
    }
    const double wallMinutes = bench::Ms(wallStart, bench::Clock::now()) / 60000.0;
    if (driver.Outcome() != AutoplayOutcome::Done) {
        std::printf("the run ended early: %s\n", driver.Problem().c_str());
        return 1;
    }
    const bench::Figures floor = bench::Summarise(bare);
    cpu_set_t usable;
    const int usableCores = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 0;
    std::printf("bench_game: %d levels at %dx%d on %d cores, %ld frames; bare frame p50 %.2f ms\n", levels, width, height,
                usableCores, frames, floor.median);
    std::printf("%-22s %8s %8s %8s %8s %9s %9s %8s   %s\n", "stage", "frames", "p50 ms", "p95 ms", "p99 ms", "p99/p50", "p50/bare",
                "cpu p50", "cameras draws post ui");
    bool met = true;
    int overBudget = 0;
    for (const auto& [phase, ms] : byPhase) {
        const bench::Figures f = bench::Summarise(ms);
        const double pacing = f.p99 / f.median;
        const bool judged = ms.size() >= kStageFrames;
        if (judged) met = met && pacing <= kPacingGoal;
        if (judged && f.p99 > kBudgetMs) ++overBudget;
        std::vector<int> cameras, draws, posts, uis;
        for (const Work& w : workByPhase[phase]) {
            cameras.push_back(w.cameras);
            draws.push_back(w.draws);
            posts.push_back(w.postPasses);
            uis.push_back(w.uiDraws);
        }
        const char* note = !judged                   ? "  (hand-over)"
                           : pacing > kPacingGoal && f.p99 > kBudgetMs ? "  over the goal and the budget"
                           : pacing > kPacingGoal    ? "  over the goal"
                           : f.p99 > kBudgetMs       ? "  over the budget"
                                                     : "";
        std::printf("%-22s %8zu %8.2f %8.2f %8.2f %8.2fx %8.2fx %8.2f   %7d %5d %4d %3d%s\n", std::string(GamePhaseName(phase)).c_str(),
                    ms.size(), f.median, f.p95, f.p99, pacing, f.median / floor.median, bench::Summarise(cpuByPhase[phase]).median,
                    MedianOf(cameras), MedianOf(draws),
                    MedianOf(posts), MedianOf(uis), note);
    }
    std::printf("goal: p99 <= %.0f x p50 in every stage of at least %zu frames\n", kPacingGoal, kStageFrames);
    std::printf("budget: p99 <= %.1f ms (60 frames a second) in every stage of at least %zu frames: %s\n", kBudgetMs,
                kStageFrames, overBudget == 0 ? "met" : (std::to_string(overBudget) + " over").c_str());
    std::printf("worst frame of each level against its median:\n");
    for (std::size_t i = 0; i < perLevel.size() && i < driver.Summaries().size(); ++i) {
        const Worst& w = perLevel[i];
        const double median = bench::Summarise(w.frames).median;
        const double ratio = median > 0.0 ? w.ms / median : 0.0;
        std::printf("  level %2zu: worst %7.2f ms in %-20s median %6.2f ms  %6.2fx\n", i + 1, w.ms,
                    std::string(GamePhaseName(w.phase)).c_str(), median, ratio);
    }
    if (!verdictKeptMs.empty() && !verdictPlainMs.empty()) {
        const bench::Figures k = bench::Summarise(verdictKeptMs), p = bench::Summarise(verdictPlainMs);
        const double kWorst = *std::max_element(verdictKeptMs.begin(), verdictKeptMs.end());
        const double pWorst = *std::max_element(verdictPlainMs.begin(), verdictPlainMs.end());
        std::vector<double> toWrite(framesToWrite.begin(), framesToWrite.end());
        std::printf("the verdict's first %d frames keeping the cover (%zu, written after %.0f frames at the median): p50 %.2f "
                    "p95 %.2f p99 %.2f worst %.2f ms; keeping none (%zu): p50 %.2f p95 %.2f p99 %.2f worst %.2f ms; "
                    "ratios p50 %.2fx p95 %.2fx p99 %.2fx worst %.2fx\n",
                    kVerdictFrames, verdictKeptMs.size(), bench::Summarise(toWrite).median, k.median, k.p95, k.p99, kWorst,
                    verdictPlainMs.size(), p.median, p.p95, p.p99, pWorst, k.median / p.median, k.p95 / p.p95, k.p99 / p.p99,
                    kWorst / pWorst);
    }
    std::printf("levels per minute of wall time: %.2f (game frames alone: %.2f)\n", levels / wallMinutes,
                levels / (gameMs / 60000.0));
    std::printf("%s\n", met ? "pacing goal met in every stage" : "PACING GOAL MISSED");
    return 0;
}
