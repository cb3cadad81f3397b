// Runs part of a test in a forked child, so that process limits, signal
// dispositions and the user's identity can change without touching the test
// runner. Linux only.
#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::testing {

// How the child ended: its exit code, or the signal that ended it.
struct ChildEnd {
    int code = -1;   // -1 unless it exited
    int signal = 0;  // 0 unless a signal ended it

    bool exitedWith(int expected) const { return signal == 0 && code == expected; }
};

// check() runs in the child and returns its exit code. A child that is still
// running after timeoutSeconds ends by SIGALRM, so a hang fails the test
// instead of stopping the run.
template <typename Check>
ChildEnd InChild(Check check, unsigned timeoutSeconds = 30)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(timeoutSeconds);
        ::_exit(check());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    ChildEnd end;
    if (WIFEXITED(status))
        end.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

// The processes whose parent this one is, ended ones not yet reaped included.
inline std::vector<pid_t> ChildProcesses()
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        std::istringstream rest(stat.substr(nameEnd + 1));
        if (rest >> state >> parent && parent == ::getpid())
            children.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return children;
}

// The unprivileged user and group most systems have ("nobody").
inline constexpr uid_t NobodyUid = 65534;
inline constexpr gid_t NobodyGid = 65534;

// In a child: become nobody when running as root (where permissions would
// not apply). False when that failed.
inline bool BecomeUnprivileged()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyGid) == 0 && ::setuid(NobodyUid) == 0;
}

}  // namespace orvane::testing
