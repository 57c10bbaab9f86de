// The first-frame report that bench_startup reads: one line with the steady clock's reading in
// nanoseconds, written to the descriptor named, and nothing for a name that is not a descriptor.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/FirstFrameReport.h"

namespace Corvane::Covertake::App {
namespace {

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(FirstFrameReport, WritesTheSteadyClockToTheNamedDescriptor) {
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    const long long before = SteadyNs();
    ASSERT_TRUE(WriteFirstFrameReport(std::to_string(pipe[1]).c_str()));
    const long long after = SteadyNs();
    std::array<char, 64> line{};
    const ssize_t got = ::read(pipe[0], line.data(), line.size() - 1);
    ASSERT_GT(got, 0);
    EXPECT_EQ(line[static_cast<std::size_t>(got) - 1], '\n') << "one whole line";
    const long long reported = std::atoll(line.data());
    EXPECT_GE(reported, before);
    EXPECT_LE(reported, after);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(FirstFrameReport, NamesThatAreNoDescriptorWriteNothing) {
    for (const char* name : {static_cast<const char*>(nullptr), "", "x", "-1", "3x", "999999"}) {
        EXPECT_FALSE(WriteFirstFrameReport(name)) << (name ? name : "(unset)");
    }
}

}  // namespace
}  // namespace Corvane::Covertake::App
