// An acknowledged write survives the process being killed at any moment.
//
// A child process opens the store and writes increasing values to one key, telling the parent
// through a pipe after each SetInt returns. The parent kills it with SIGKILL at seeded random
// moments (sometimes before the store is even open), then reopens the store itself: it must open
// cleanly and hold at least the last acknowledged value, and at most one more (a write committed
// just before the kill but not yet reported). Written as a group (Commit) together with a second
// key, the two keys are never found apart.

#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "tests/engine/platform/StoreTestDir.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Progress";
constexpr const char* kPartnerKey = "Partner";  // written with kKey in one group: always its negative
constexpr int kRounds = 40;
constexpr int kMaxWritesPerChild = 1'000'000;

// Runs in the forked child: no test framework code from here on, and it leaves through _exit.
[[noreturn]] void RunWriter(const fs::path& dataDir, int reportFd, bool grouped) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int code = 0;
    try {
        LogToStderr(false);
        auto store = SqliteStore::Open(dataDir);
        int value = store->GetInt(kKey);
        for (int i = 0; i < kMaxWritesPerChild; ++i) {
            ++value;
            if (grouped) {
                const StoreWrite writes[] = {{kKey, value}, {kPartnerKey, -value}};
                store->Commit(writes);
            } else {
                store->SetInt(kKey, value);
            }
            if (::write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
                code = 3;
                break;
            }
        }
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

// Reads whole reports from the pipe until `wanted` have arrived, the child closes the pipe, or the
// deadline passes. Updates lastAck; returns how many reports were read.
int ReadReports(int fd, int wanted, std::chrono::steady_clock::time_point deadline, int& lastAck) {
    int count = 0;
    while (count < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        int value = 0;
        const ssize_t got = ::read(fd, &value, sizeof value);
        if (got <= 0) {
            break;  // the child is gone
        }
        // Reports are 4 bytes, under the pipe's atomic write size, so a read never splits one.
        if (got == static_cast<ssize_t>(sizeof value)) {
            lastAck = value;
            ++count;
        }
    }
    return count;
}

struct WriteKind {
    const char* name;
    bool grouped;
};
void PrintTo(const WriteKind& kind, std::ostream* out) { *out << kind.name; }

class SqliteStoreKill : public ::testing::TestWithParam<WriteKind> {};

TEST_P(SqliteStoreKill, AcknowledgedWritesSurviveSigkill) {
    const bool grouped = GetParam().grouped;
    test::StoreTestDir dir;
    const fs::path dataDir = dir.Path() / "covertake";
    std::mt19937 random(20240611u);
    std::bernoulli_distribution killEarly(0.25);
    std::uniform_int_distribution<int> earlyDelayUs(0, 3000);
    std::uniform_int_distribution<int> acksBeforeKill(1, 40);
    std::uniform_int_distribution<int> lateDelayUs(0, 400);

    int storedValue = 0;
    int totalAcks = 0;
    int killsMidWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(dataDir, fds[1], grouped);
        }
        ::close(fds[1]);

        int lastAck = storedValue;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        if (killEarly(random)) {
            std::this_thread::sleep_for(std::chrono::microseconds(earlyDelayUs(random)));
        } else {
            totalAcks += ReadReports(fds[0], acksBeforeKill(random), deadline, lastAck);
            std::this_thread::sleep_for(std::chrono::microseconds(lateDelayUs(random)));
        }
        ::kill(child, SIGKILL);
        // Everything the child acknowledged before it died is in the pipe until it closes.
        totalAcks += ReadReports(fds[0], kMaxWritesPerChild, deadline + std::chrono::seconds(2), lastAck);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer ended by itself with exit code "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (lastAck > storedValue) {
            ++killsMidWrite;
        }

        LogCapture capture;
        std::unique_ptr<SqliteStore> store;
        ASSERT_NO_THROW(store = SqliteStore::Open(dataDir)) << "round " << round;
        const int value = store->GetInt(kKey);
        ASSERT_GE(value, lastAck) << "round " << round << ": an acknowledged write was lost";
        ASSERT_LE(value, lastAck + 1) << "round " << round << ": a value that was never written";
        if (grouped) {
            ASSERT_EQ(store->GetInt(kPartnerKey), -value) << "round " << round << ": a group was stored in part";
        }
        ASSERT_EQ(capture.CountErrors(), 0) << "round " << round << ": " << capture.Lines().front().text;
        storedValue = value;
    }
    // The kills must have landed among the writes, not only before or after them.
    EXPECT_GT(killsMidWrite, kRounds / 2);
    EXPECT_GT(totalAcks, kRounds);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, SqliteStoreKill,
                         ::testing::Values(WriteKind{"OneKey", false}, WriteKind{"TwoKeysInOneCommit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
