// One game per data folder: the folder's lock is exclusive across processes and within one, and the
// system gives it back when its holder ends, even by SIGKILL.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/DataDir.h"
#include "tests/engine/platform/StoreTestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
constexpr const char* kLockFile = "game.lock";

// A child process that takes the folder's lock, reports through a pipe and waits to be killed.
pid_t HoldInChild(const fs::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        auto lock = DataDirLock::TryAcquire(folder, kLockFile);
        const char held = lock ? 'y' : 'n';
        if (::write(fds[1], &held, 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char held = 0;
    const bool reported = ::read(fds[0], &held, 1) == 1;
    ::close(fds[0]);
    if (!reported || held != 'y') {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST(DataDirLock, IsExclusiveWhileHeldAndFreeOnceItsHolderEnds) {
    test::StoreTestDir dir;
    {
        auto first = DataDirLock::TryAcquire(dir.Path(), kLockFile);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(fs::is_regular_file(dir.Path() / kLockFile));
        EXPECT_EQ(DataDirLock::TryAcquire(dir.Path(), kLockFile), nullptr) << "a second holder in the same process";
    }
    EXPECT_NE(DataDirLock::TryAcquire(dir.Path(), kLockFile), nullptr) << "released when the first holder went";

    const pid_t child = HoldInChild(dir.Path());
    ASSERT_GT(child, 0) << "the child could not take the free lock";
    EXPECT_EQ(DataDirLock::TryAcquire(dir.Path(), kLockFile), nullptr) << "another process holds it";
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_NE(DataDirLock::TryAcquire(dir.Path(), kLockFile), nullptr) << "a killed holder leaves it free";
}

TEST(DataDirLock, AFolderWithoutRoomForTheLockFileIsReportedNamingTheFile) {
    test::StoreTestDir dir;
    const fs::path missing = dir.Path() / "missing";
    try {
        DataDirLock::TryAcquire(missing, kLockFile);
        FAIL() << "locked a folder that does not exist";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find((missing / kLockFile).string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
