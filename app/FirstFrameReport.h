#pragma once
// When the first frame was presented, for the start-up benchmark (bench_startup): when the
// environment names a file descriptor in COVERTAKE_FIRST_FRAME_FD, the steady clock's reading at that
// moment, in nanoseconds, is written to it as one line, once per process. Without it, nothing.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Corvane::Covertake::App {

inline constexpr const char* kFirstFrameFdVariable = "COVERTAKE_FIRST_FRAME_FD";

// Writes the steady clock's reading now to the descriptor `fdText` names (decimal); false when it
// names none or the write fails.
inline bool WriteFirstFrameReport(const char* fdText) {
    if (!fdText || !*fdText) return false;
    char* end = nullptr;
    const long fd = std::strtol(fdText, &end, 10);
    if (*end != '\0' || fd < 0) return false;
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n", ns);
    return length > 0 && ::write(static_cast<int>(fd), line, static_cast<std::size_t>(length)) == length;
}

// The first call reports (when the environment asks for it); later calls do nothing.
inline void ReportFirstFramePresented() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    WriteFirstFrameReport(std::getenv(kFirstFrameFdVariable));
}

}  // namespace Corvane::Covertake::App
