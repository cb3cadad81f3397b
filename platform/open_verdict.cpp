#include "open_verdict.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvane::platform {

#ifndef _WIN32
namespace {

// An opener's exit status as a ShellExecute-style code. Both openers exit
// with 0 once the application has started; xdg-open says with 2 that the
// file is not there (gio says 2 of every failure: the operator reads the
// same either way).
int CodeOf(int status)
{
    if (!WIFEXITED(status))
        return shell_code::NoAssociation;
    switch (WEXITSTATUS(status)) {
    case 0: return shell_code::Started;
    case 2: return shell_code::FileNotFound;
    default: return shell_code::NoAssociation;
    }
}

}  // namespace
#endif

OpenVerdict::OpenVerdict(OpenVerdict&& other) noexcept
    : code_(other.code_), pid_(std::exchange(other.pid_, -1)), pidfd_(std::exchange(other.pidfd_, -1))
{
}

OpenVerdict& OpenVerdict::operator=(OpenVerdict&& other) noexcept
{
    if (this != &other) {
        release();
        code_ = other.code_;
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
    }
    return *this;
}

OpenVerdict::~OpenVerdict()
{
    // An opener that has ended is reaped; one still running (its window was
    // closed first) is left to end on its own.
    answer();
    release();
}

void OpenVerdict::release() noexcept
{
#ifndef _WIN32
    if (pidfd_ >= 0)
        ::close(pidfd_);
#endif
    pidfd_ = -1;
    pid_ = -1;
}

std::optional<int> OpenVerdict::answer()
{
#ifndef _WIN32
    if (pidfd_ >= 0) {
        int status = 0;
        pid_t ended;
        do {
            ended = ::waitpid(pid_, &status, WNOHANG);
        } while (ended < 0 && errno == EINTR);
        if (ended == 0)
            return std::nullopt;
        // Reaped by someone else (SIGCHLD ignored): it ran, its end is unknown.
        code_ = ended == pid_ ? CodeOf(status) : shell_code::Started;
        release();
    }
#endif
    return code_;
}

}  // namespace orvane::platform
