// The game in a real window on a virtual X server (Xvfb, whose GL never waits for a display, with
// openbox as the window manager when it is installed): frames a second and CPU seconds per wall
// second of the game's process (all its threads, the GL rasteriser's included, from
// /proc/PID/stat) in each state a player leaves it in:
//   empty       the empty scene: a bare window frame, the floor the others are compared with
//   briefing    the boss's briefing, the first screen
//   photograph  level 1's photograph stage with its model posing (reached by clicks through the
//               briefing and the character selection)
//   unfocused   the briefing with the focus in another window
//   minimised   the briefing, minimised (unmapped when there is no window manager)
// Each state is a fresh process on a fresh save: it settles for a while, then the CPU time is read
// over the measured stretch and the process is stopped with SIGTERM; its frames a second and frame
// times come from the line its log ends with ("Frames: ..."). A program without that line (an older
// build) is reported by its exit line's frame count over the time since its window appeared.
// Goals at 540x960: 58 to 62 frames a second; the briefing <= 0.6 of a core, the photograph <= 1.5,
// minimised <= 0.05.
//
// Usage: bench_window [--runs N] [--seconds S] [--program PATH]
//        (default 1 run, 3 s measured after 2.5 s settling, the covertake built beside this bench)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/PathChecks.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// What a shell command prints, trimmed.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) text += chunk.data();
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool Quiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool Have(const char* tool) { return Quiet(std::string("command -v ") + tool); }

// CPU seconds (user + system, every thread) the process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields from the state (the third) on; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The X server and window manager all states share.
struct Display {
    pid_t server = -1;
    pid_t manager = -1;
    bool managed = false;

    bool Start(const fs::path& work) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        server = ::fork();
        if (server == 0) {
            ::close(fds[0]);
            const int out = ::open((work / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (server < 0 || number.empty()) return false;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        if (Have("openbox")) {
            manager = Spawn({"openbox", "--sm-disable"}, work / "openbox.log");
            for (int i = 0; i < 100 && !managed; ++i) {
                managed = Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
                if (!managed) Sleep(0.1);
            }
        }
        return true;
    }
    ~Display() {
        Stop(manager);
        Stop(server);
    }
};

struct Figures {
    bool ok = false;
    std::string problem;
    double fps = 0;
    double p50 = 0;
    double p99 = 0;
    double cores = 0;
    bool wholeRun = false;  // fps from the exit line over the whole run (no frame-rate line)
};

struct State {
    const char* name;
    std::vector<std::string> options;
    double goalCores;  // 0: no goal
    bool paced;        // frame-rate goal of 58 to 62
};

class Bench {
public:
    Bench(fs::path program, fs::path work, const Display& display, double settle, double seconds)
        : _program(std::move(program)), _work(std::move(work)), _display(display), _settle(settle), _seconds(seconds) {}

    Figures Run(const State& state, int run) {
        Figures figures;
        const fs::path data = _work / (std::string(state.name) + "-" + std::to_string(run));
        std::vector<std::string> args{_program.string(), "--data-dir", data.string(), "--size", "540x960"};
        args.insert(args.end(), state.options.begin(), state.options.end());
        const pid_t pid = Spawn(args, _work / "game.out");
        if (pid < 0) {
            figures.problem = "the program could not start";
            return figures;
        }
        const std::string window = Output("timeout 30 xdotool search --sync --name '^Covertake$' | head -n 1");
        const Clock::time_point shown = Clock::now();
        if (window.empty()) {
            Stop(pid);
            figures.problem = "no window appeared: " + ReadFile(_work / "game.out").substr(0, 300);
            return figures;
        }
        Quiet("xdotool windowmove --sync " + window + " 0 0");
        Sleep(_settle);
        if (!Act(state.name, window, data, figures.problem)) {
            Stop(pid);
            return figures;
        }
        const double cpuBefore = CpuSeconds(pid);
        const Clock::time_point from = Clock::now();
        Sleep(_seconds);
        const double cpuAfter = CpuSeconds(pid);
        const Clock::time_point to = Clock::now();
        Stop(pid);
        figures.cores = (cpuAfter - cpuBefore) / Seconds(from, to);
        const std::string log = ReadFile(data / "covertake.log");
        std::smatch m;
        static const std::regex line(R"(Frames: \d+ in the last [\d.]+ s, ([\d.]+) a second; frame time p50 ([\d.]+) ms, p99 ([\d.]+) ms)");
        static const std::regex exitLine(R"(Exited after (\d+) frames)");
        if (std::regex_search(log, m, line)) {
            figures.fps = std::atof(m[1].str().c_str());
            figures.p50 = std::atof(m[2].str().c_str());
            figures.p99 = std::atof(m[3].str().c_str());
        } else if (std::regex_search(log, m, exitLine)) {
            figures.fps = std::atof(m[1].str().c_str()) / Seconds(shown, to);
            figures.wholeRun = true;
        } else {
            figures.problem = "the log has no frame count";
            return figures;
        }
        figures.ok = true;
        return figures;
    }

private:
    // Brings the game into the state; false (with the reason) when it could not.
    bool Act(const std::string& state, const std::string& window, const fs::path& data, std::string& problem) {
        const auto click = [&](int x, int y, double wait) {
            Quiet("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
            Sleep(wait);
        };
        if (state == "photograph") {
            // Tap to start; the tutorial's line-up starts with a man and a woman is wanted: next
            // twice, then DONE. The photograph stage then waits for the shutter, its model posing.
            click(270, 700, 2.0);
            click(165, 865, 1.2);
            click(165, 865, 1.2);
            click(395, 864, 3.0);
            const std::string shown = Output("sqlite3 '" + (data / "progress.db").string() +
                                             "' \"select value from ints where key = 'PhotographService_showedtutorialsCount'\"");
            if (shown != "1") {
                problem = "the clicks did not reach the photograph stage";
                return false;
            }
        } else if (state == "unfocused") {
            _focusThief = Spawn({"xmessage", "-geometry", "300x100+1200+900", "elsewhere"}, _work / "xmessage.out");
            Sleep(1.0);
        } else if (state == "minimised") {
            Quiet(_display.managed ? "xdotool windowminimize --sync " + window : "xdotool windowunmap --sync " + window);
            Sleep(1.0);
        }
        return true;
    }

public:
    ~Bench() { Stop(_focusThief); }
    void EndState() {
        Stop(_focusThief);
        _focusThief = -1;
    }

private:
    fs::path _program;
    fs::path _work;
    const Display& _display;
    double _settle;
    double _seconds;
    pid_t _focusThief = -1;
};

std::string Range(const std::vector<double>& values, const char* format) {
    if (values.empty()) return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char a[32], b[32];
    std::snprintf(a, sizeof a, format, *low);
    std::snprintf(b, sizeof b, format, *high);
    return values.size() == 1 || std::string(a) == b ? std::string(a) : std::string(a) + "-" + b;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    double seconds = 3.0;
    fs::path program = engine::ExecutablePath().parent_path().parent_path() / "app" / "covertake";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
        else if (arg == "--program" && i + 1 < argc) program = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_window [--runs N] [--seconds S] [--program PATH]\n");
            return 2;
        }
    }
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "xmessage", "sqlite3"}) {
        if (!Have(tool)) {
            std::fprintf(stderr, "bench_window: %s is not installed (scripts/install-deps installs it)\n", tool);
            return 1;
        }
    }
    ::unsetenv("SDL_VIDEODRIVER");
    const fs::path work = fs::temp_directory_path() / ("covertake-bench-window-" + std::to_string(::getpid()));
    fs::create_directories(work);
    int exitCode = 0;
    {
        Display display;
        if (!display.Start(work)) {
            std::fprintf(stderr, "bench_window: Xvfb did not start\n");
            fs::remove_all(work);
            return 1;
        }
        std::printf("bench_window: %s on Xvfb %s%s, 540x960, %d run(s) of %.1f s per state\n", program.string().c_str(),
                    std::getenv("DISPLAY"), display.managed ? " with openbox" : " without a window manager", runs, seconds);
        const std::vector<State> states = {
            {"empty", {"--scene", "empty"}, 0, true},
            {"briefing", {}, 0.6, true},
            {"photograph", {}, 1.5, true},
            {"unfocused", {}, 0, false},
            {"minimised", {}, 0.05, false},
        };
        Bench bench(program, work, display, 2.5, seconds);
        std::map<std::string, std::vector<double>> cores;
        std::printf("%-11s %11s %9s %9s %11s %11s  %s\n", "state", "frames/s", "p50 ms", "p99 ms", "cores", "vs empty", "goal");
        for (const State& state : states) {
            std::vector<double> fps, p50, p99, used, ratio;
            bool wholeRun = false;
            std::string problem;
            for (int run = 0; run < runs; ++run) {
                const Figures f = bench.Run(state, run);
                bench.EndState();
                if (!f.ok) {
                    problem = f.problem;
                    break;
                }
                fps.push_back(f.fps);
                if (!f.wholeRun) {
                    p50.push_back(f.p50);
                    p99.push_back(f.p99);
                }
                used.push_back(f.cores);
                wholeRun = wholeRun || f.wholeRun;
                if (!cores["empty"].empty() && cores["empty"][std::min<std::size_t>(run, cores["empty"].size() - 1)] > 0) {
                    ratio.push_back(f.cores / cores["empty"][std::min<std::size_t>(run, cores["empty"].size() - 1)]);
                }
            }
            if (!problem.empty()) {
                std::printf("%-11s failed: %s\n", state.name, problem.c_str());
                exitCode = 1;
                continue;
            }
            cores[state.name] = used;
            std::string goal;
            bool met = true;
            if (state.paced) {
                goal += "58-62 frames/s";
                met = met && *std::min_element(fps.begin(), fps.end()) >= 58 && *std::max_element(fps.begin(), fps.end()) <= 62;
            }
            if (state.goalCores > 0) {
                char text[48];
                std::snprintf(text, sizeof text, "%s<= %.2f cores", goal.empty() ? "" : ", ", state.goalCores);
                goal += text;
                met = met && *std::max_element(used.begin(), used.end()) <= state.goalCores;
            }
            if (std::string(state.name) == "unfocused") {
                goal = "<= 10 frames/s";
                met = *std::max_element(fps.begin(), fps.end()) <= 10.5;
            }
            std::printf("%-11s %11s %9s %9s %11s %11s  %s%s\n", state.name, (Range(fps, "%.1f") + (wholeRun ? "*" : "")).c_str(),
                        Range(p50, "%.1f").c_str(), Range(p99, "%.1f").c_str(), Range(used, "%.3f").c_str(),
                        std::string(state.name) == "empty" ? "1" : Range(ratio, "%.2f").c_str(), goal.c_str(),
                        goal.empty() ? "" : (met ? " (met)" : " (missed)"));
        }
        std::printf("frames/s over the last 3 s before the stop (* over the whole run: the program logs no frame-rate line);\n"
                    "cores: CPU seconds of the game's process per wall second over the measured stretch\n");
    }
    fs::remove_all(work);
    return exitCode;
}
