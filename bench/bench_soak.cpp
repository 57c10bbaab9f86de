// Endless play: the game plays itself headless with a fixed step, `perfect` and `random` levels
// alternating, and after chosen levels prints the resident memory and the live GL objects (textures,
// render targets, meshes), then the log lines per level. Goals: memory at the end at most 1.05 x the
// memory after level 10, GL objects flat (the last quarter of the run holds at most kGlSlack more
// of a kind than the first half did), no error line, and a bounded number of log lines per level.
//
// Usage: bench_soak [levels] [--size WxH] [--check] [--each]
//   levels   how many levels to play (default 1000); checkpoints after 10, every 100th and the last
//   --check  exit 1 when a goal is missed (CI)
//   --each   print the live GL objects after every level

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/AutoplayDriver.h"
#include "bench/GameHost.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/gl/GlResources.h"

namespace {

using namespace Corvane::Covertake;
using namespace Corvane::Covertake::App;

constexpr double kStep = 1.0 / 60.0;
constexpr double kMemoryGoal = 1.05;
constexpr int kLogLinesPerLevelBound = 400;
// Levels differ in what they hold at their end by a texture or two (which cover texts, which poses);
// a leak holds on to a level's captures (several textures a level) and passes this at once.
constexpr int kGlSlack = 3;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

struct Checkpoint {
    int level = 0;
    long residentKiB = 0;
    engine::gl::LiveObjectCounts gl;
};

}  // namespace

int main(int argc, char** argv) {
    int levels = 1000;
    int width = 360;
    int height = 640;
    bool check = false;
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--each") {
            each = true;
        } else if (arg == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else {
            levels = std::atoi(argv[i]);
        }
    }
    if (levels < 1 || width < 16 || height < 16) {
        std::fprintf(stderr, "usage: bench_soak [levels] [--size WxH] [--check] [--each]\n");
        return 2;
    }
    engine::LogToStderr(false);
    engine::LogCapture log;
    // Before SDL starts (it would turn the signals into quit events nobody reads here): SIGTERM or
    // SIGINT ends the run after the current frame, with the figures gathered so far.
    engine::InstallStopSignals("bench_soak");

    int exitCode = 0;
    std::vector<Checkpoint> checkpoints;
    std::vector<int> linesPerLevel;
    std::vector<engine::gl::LiveObjectCounts> glPerLevel;
    int errorLines = 0;
    std::string firstError;
    {
        bench::GameHost host("covertake-soak", width, height, kStep);
        engine::World& world = host.world;
        GameScene* scene = host.scene.get();
        AutoplayDriver driver(world, *scene, nullptr, {AutoplayPolicy::Perfect, levels, std::nullopt, 1});
        world.Driver([&driver] { driver.Frame(); });
        const std::set<int> marks{10, 100, 1000, levels};
        std::size_t seen = 0;
        const int failuresBefore = engine::UnobservedFailureCount();
        while (!driver.Finished() && !engine::StopRequested()) {
            world.Step();
            if (engine::UnobservedFailureCount() != failuresBefore) break;
            if (driver.Summaries().size() == seen) continue;
            seen = driver.Summaries().size();
            const int level = static_cast<int>(seen);
            driver.Policy(level % 2 == 0 ? AutoplayPolicy::Perfect : AutoplayPolicy::Random);
            linesPerLevel.push_back(static_cast<int>(log.Lines().size()));
            glPerLevel.push_back(engine::gl::LiveObjects());
            if (each) {
                const auto& c = glPerLevel.back();
                std::printf("level %d: GL textures %d, targets %d, meshes %d; log lines %d\n", level, c.textures, c.targets,
                            c.meshes, linesPerLevel.back());
            }
            for (const engine::LogLine& line : log.Lines()) {
                if (line.level != engine::LogLevel::Error) continue;
                if (errorLines++ == 0) firstError = line.text;
            }
            log.Clear();
            if (marks.count(level) || level % 100 == 0) {
                checkpoints.push_back({level, ResidentKiB(), engine::gl::LiveObjects()});
                const Checkpoint& c = checkpoints.back();
                std::printf("after level %4d: resident %7.1f MiB, GL textures %d, targets %d, meshes %d, luts %d\n", level,
                            static_cast<double>(c.residentKiB) / 1024.0, c.gl.textures, c.gl.targets, c.gl.meshes, c.gl.luts);
                std::fflush(stdout);
            }
        }
        world.Driver(nullptr);
        if (engine::StopRequested()) {
            std::printf("stopped by %s after %zu levels\n", engine::StopSignalName(), seen);
            exitCode = 128 + engine::StopSignal();
        } else if (driver.Outcome() != AutoplayOutcome::Done) {
            std::printf("the run ended early: %s\n", driver.Problem().empty() ? "an operation failed" : driver.Problem().c_str());
            exitCode = 1;
        }
        const std::string report = driver.Report();
        std::printf("%s", report.substr(report.rfind('\n', report.size() - 2) + 1).c_str());
    }

    int maxLines = 0;
    long totalLines = 0;
    for (int lines : linesPerLevel) {
        maxLines = std::max(maxLines, lines);
        totalLines += lines;
    }
    std::printf("log lines per level: mean %.1f, most %d (bound %d); error lines %d%s%s\n",
                linesPerLevel.empty() ? 0.0 : static_cast<double>(totalLines) / static_cast<double>(linesPerLevel.size()),
                maxLines, kLogLinesPerLevelBound, errorLines, errorLines ? ", first: " : "", firstError.c_str());
    bool met = exitCode == 0 && errorLines == 0 && maxLines <= kLogLinesPerLevelBound && checkpoints.size() >= 2;
    if (checkpoints.size() >= 2) {
        const Checkpoint& first = checkpoints.front();
        const Checkpoint& last = checkpoints.back();
        const double ratio = static_cast<double>(last.residentKiB) / static_cast<double>(first.residentKiB);
        // What a level holds at its end varies a little with its stages (a cover text, a preview still
        // referenced), and the first random levels still load content: the baseline is the most held
        // at a level's end in the first half of the run (at most its first 100 levels), and the run
        // ends flat when its last quarter holds no more.
        auto most = [&](std::size_t from, std::size_t to) {
            engine::gl::LiveObjectCounts m;
            for (std::size_t i = from; i < to && i < glPerLevel.size(); ++i) {
                m.textures = std::max(m.textures, glPerLevel[i].textures);
                m.targets = std::max(m.targets, glPerLevel[i].targets);
                m.meshes = std::max(m.meshes, glPerLevel[i].meshes);
                m.luts = std::max(m.luts, glPerLevel[i].luts);
            }
            return m;
        };
        const std::size_t n = glPerLevel.size();
        const engine::gl::LiveObjectCounts baseline = most(0, std::min<std::size_t>(n / 2, 100));
        const engine::gl::LiveObjectCounts tail = most(n - n / 4, n);
        const bool glFlat = tail.textures <= baseline.textures + kGlSlack && tail.targets <= baseline.targets + kGlSlack &&
                            tail.meshes <= baseline.meshes + kGlSlack && tail.luts <= baseline.luts + kGlSlack;
        std::printf("most GL objects at a level's end: levels 1-%zu textures %d, targets %d, meshes %d, luts %d; "
                    "levels %zu-%zu textures %d, targets %d, meshes %d, luts %d\n",
                    std::min<std::size_t>(n / 2, 100), baseline.textures, baseline.targets, baseline.meshes, baseline.luts,
                    n - n / 4 + 1, n, tail.textures, tail.targets, tail.meshes, tail.luts);
        std::printf("memory after level %d / after level %d: %.3f (goal <= %.2f); GL objects %s\n", last.level, first.level,
                    ratio, kMemoryGoal, glFlat ? "flat" : "GROWING");
        met = met && ratio <= kMemoryGoal && glFlat;
    }
    std::printf("%s\n", met ? "soak goals met" : "SOAK GOALS MISSED");
    return exitCode != 0 ? exitCode : (check && !met ? 1 : 0);
}
