#include "engine/platform/UserFolders.h"

#include "engine/platform/DataDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace engine {
namespace {

constexpr auto kTimeout = std::chrono::seconds(3);
constexpr std::size_t kMaxOutput = 64 * 1024;

}  // namespace

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output.size() < kMaxOutput) output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

std::filesystem::path PicturesFolder() {
    const char* home = AbsoluteEnv("HOME");
    const std::filesystem::path homeFolder = home ? std::filesystem::path(home) : std::filesystem::path();
    if (std::optional<std::string> output = RunForOutput({"xdg-user-dir", "PICTURES"})) {
        while (!output->empty() && (output->back() == '\n' || output->back() == '\r')) output->pop_back();
        const std::filesystem::path folder(*output);
        // xdg-user-dir answers the home folder itself when no pictures folder is configured.
        if (folder.is_absolute() && output->find('\n') == std::string::npos &&
            folder.lexically_normal() != homeFolder.lexically_normal()) {
            return folder;
        }
    }
    return homeFolder.empty() ? std::filesystem::path() : homeFolder / "Pictures";
}

}  // namespace engine
