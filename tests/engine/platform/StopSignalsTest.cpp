// Stop signals, checked in a forked child so the test program keeps its own handlers.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/StopSignals.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct ChildEnd {
    int exitCode = -1;  // -1 when killed by a signal
    double seconds = 0.0;
    std::string errorOutput;  // what the child wrote to stderr
};

// Forks a child that installs the stop signals and runs `body` (whose result is its exit code);
// once it is ready, sends `signals` to it with a short pause between them and waits for it.
ChildEnd RunChild(unsigned deadline, const std::function<int()>& body, std::initializer_list<int> signals,
                  std::string_view programName = "probe") {
    int ready[2];
    if (::pipe(ready) != 0) return {};
    int errors[2];
    if (::pipe(errors) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        InstallStopSignals(programName, deadline);
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1) ::_exit(90);
        ::_exit(body());
    }
    ::close(ready[1]);
    ::close(errors[1]);
    char go = 0;
    const ssize_t got = ::read(ready[0], &go, 1);
    ::close(ready[0]);
    const auto start = Clock::now();
    if (got == 1) {
        for (int signal : signals) {
            ::kill(pid, signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildEnd end;
    end.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    char buffer[512];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) end.errorOutput.append(buffer, n);
    ::close(errors[0]);
    return end;
}

// Sleeps in short steps for up to `seconds`, like a long teardown that never looks at the flag.
void BusyFor(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(StopSignals, TheFirstSignalAsksTheLoopToStop) {
    struct Case {
        int signal;
        int code;  // what the child returns after seeing the request, with the signal it saw
    };
    for (const Case c : {Case{SIGTERM, 15}, Case{SIGINT, 2}}) {
        const ChildEnd end = RunChild(
            30,
            [] {
                const auto until = Clock::now() + std::chrono::seconds(20);
                while (!StopRequested() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return StopRequested() ? StopSignal() : 99;
            },
            {c.signal});
        EXPECT_EQ(end.exitCode, c.code) << "the loop saw the request and ended on its own";
        EXPECT_LT(end.seconds, 5.0);
    }
}

TEST(StopSignals, ALongTeardownEndsAtTheDeadline) {
    const ChildEnd end = RunChild(1, [] { BusyFor(30); return 0; }, {SIGTERM});
    EXPECT_EQ(end.exitCode, 128 + SIGTERM);
    EXPECT_EQ(end.errorOutput, "probe: the program did not stop in time after the stop signal, ending at once\n");
    EXPECT_GE(end.seconds, 0.5);
    EXPECT_LT(end.seconds, 5.0) << "a one-second deadline, not the thirty-second teardown";
}

TEST(StopSignals, ASecondSignalEndsAtOnce) {
    const ChildEnd end = RunChild(30, [] { BusyFor(30); return 0; }, {SIGINT, SIGINT});
    EXPECT_EQ(end.exitCode, 128 + SIGINT) << "the first signal's number";
    EXPECT_LT(end.seconds, 5.0) << "long before the thirty-second deadline";
    EXPECT_EQ(end.errorOutput, "probe: a second stop signal came, ending at once\n");
}

// The line starts with the name the program gave, cut to its limit; no name, no prefix.
TEST(StopSignals, TheLineNamesTheProgramItWasGiven) {
    const std::string longName(kMaxProgramName + 20, 'n');
    struct Case {
        std::string name;
        std::string prefix;
    };
    for (const Case& c : {Case{"", ""}, Case{"game", "game: "}, Case{longName, std::string(kMaxProgramName, 'n') + ": "}}) {
        const ChildEnd end = RunChild(30, [] { BusyFor(30); return 0; }, {SIGTERM, SIGTERM}, c.name);
        EXPECT_EQ(end.errorOutput, c.prefix + "a second stop signal came, ending at once\n") << c.name;
    }
}

}  // namespace
}  // namespace engine
