#include "engine/platform/StopSignals.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace engine {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;
unsigned gDeadlineSeconds = 3;
// "<program>: ", copied at install so the handler reads a plain buffer.
char gPrefix[kMaxProgramName + 3] = {};

// Only async-signal-safe calls from here on: write, alarm, _exit.
void Say(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

[[noreturn]] void EndNow(const char* why) {
    Say(gPrefix);
    Say(why);
    Say(", ending at once\n");
    ::_exit(128 + (gStopSignal != 0 ? gStopSignal : SIGTERM));
}

void OnStopSignal(int signal) {
    if (gStopSignal != 0) EndNow("a second stop signal came");
    gStopSignal = signal;
    ::alarm(gDeadlineSeconds);
}

void OnDeadline(int) { EndNow("the program did not stop in time after the stop signal"); }

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // blocking calls (SQLite, the GL driver) carry on undisturbed
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignals(std::string_view programName, unsigned deadlineSeconds) {
    const std::size_t length = std::min(programName.size(), kMaxProgramName);
    std::memcpy(gPrefix, programName.data(), length);
    std::memcpy(gPrefix + length, length > 0 ? ": " : "", length > 0 ? 3 : 1);
    gDeadlineSeconds = deadlineSeconds > 0 ? deadlineSeconds : 1;
    gStopSignal = 0;
    Handle(SIGALRM, OnDeadline);
    Handle(SIGTERM, OnStopSignal);
    Handle(SIGINT, OnStopSignal);
}

bool StopRequested() { return gStopSignal != 0; }

int StopSignal() { return gStopSignal; }

const char* StopSignalName() {
    switch (gStopSignal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return "a signal";
    }
}

}  // namespace engine
