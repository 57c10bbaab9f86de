#pragma once
// Runs a piece of a test without root's power over permissions, so read-only folders and unreadable
// files fail the way they do for a player. As an ordinary user the body runs in place. As root (CI
// runs as root) the folder is handed to "nobody" and the body runs in a forked child that has
// dropped to that user; what the body returns comes back through a pipe, and the test checks it in
// the parent, where the expectations are reported.

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace engine::test {

// The body's result, or nullopt with `failure` set when the child could not run it.
inline std::optional<std::string> RunUnprivileged(const std::filesystem::path& folder,
                                                  const std::function<std::string()>& body, std::string& failure) {
    if (::geteuid() != 0) return body();
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        failure = "there is no user called nobody to drop to";
        return std::nullopt;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // Hand over the folder (and the way into it) as the player would own their save folder.
    std::error_code error;
    if (::chown(folder.c_str(), uid, gid) != 0) failure = "cannot hand " + folder.string() + " to nobody";
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (::lchown(it->path().c_str(), uid, gid) != 0) failure = "cannot hand " + it->path().string() + " to nobody";
    }
    for (auto up = folder.parent_path(); failure.empty() && up != up.root_path(); up = up.parent_path()) {
        struct stat info {};
        if (::stat(up.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0) {
            failure = "nobody cannot reach " + folder.string() + " through " + up.string();
        }
    }
    if (!failure.empty()) return std::nullopt;

    int channel[2];
    if (::pipe(channel) != 0) {
        failure = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0) ::_exit(3);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("the body threw: ") + e.what();
        }
        const char* data = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t written = ::write(channel[1], data, left);
            if (written <= 0) ::_exit(4);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "the child could not drop to nobody"
                                                                : "the unprivileged child failed";
        return std::nullopt;
    }
    return result;
}

}  // namespace engine::test
