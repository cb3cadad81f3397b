// Runs part of a test in a forked child, so that process limits, signal
// dispositions and the user's identity can change without touching the test
// runner. Linux only.
#pragma once

#include <csignal>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::testing {

// How the child ended: its exit code, or the signal that ended it.
struct ChildEnd {
    int code = -1;    // -1 unless it exited
    int signal = 0;   // 0 unless a signal ended it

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
    while (::waitpid(pid, &status, 0) < 0) {
    }
    ChildEnd end;
    if (WIFEXITED(status))
        end.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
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
