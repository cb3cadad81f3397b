#include "open_verdict.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>

#include <fcntl.h>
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
    : code_(other.code_), pid_(std::exchange(other.pid_, -1)), pidfd_(std::exchange(other.pidfd_, -1)),
      otherwise_(std::exchange(other.otherwise_, {}))
{}

OpenVerdict& OpenVerdict::operator=(OpenVerdict&& other) noexcept
{
    if (this != &other) {
        release();
        code_ = other.code_;
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        otherwise_ = std::exchange(other.otherwise_, {});
    }
    return *this;
}

OpenVerdict::~OpenVerdict()
{
    // An opener that has ended is reaped; one still running (its window was
    // closed first) is left to end on its own. Nothing else is started now.
    otherwise_ = nullptr;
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
    otherwise_ = nullptr;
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
        if (code_ != shell_code::Started && otherwise_ && takeOtherwise())
            return std::nullopt;
        release();
    }
#endif
    return code_;
}

#ifndef _WIN32
bool OpenVerdict::takeOtherwise()
{
    OpenVerdict next = std::exchange(otherwise_, {})();
    if (next.pidfd_ < 0) {
        code_ = next.code_;
        return false;
    }
    // The next opener's end is watched through the descriptor this one had.
    if (::dup3(next.pidfd_, pidfd_, O_CLOEXEC) < 0) {
        code_ = shell_code::Started;  // it runs, but its end cannot be watched
        return false;
    }
    ::close(std::exchange(next.pidfd_, -1));
    pid_ = std::exchange(next.pid_, -1);
    otherwise_ = std::exchange(next.otherwise_, {});
    return true;
}
#endif

}  // namespace orvane::platform
