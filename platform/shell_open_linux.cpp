// Opening a file with its application on Linux: xdg-open.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

// Translates xdg-open's exit status into ShellExecute's convention.
int ShellCodeFromXdgOpen(int exitStatus)
{
    switch (exitStatus) {
    case 0:
        return 42;  // started
    case 2:
        return 2;   // ERROR_FILE_NOT_FOUND
    default:
        return 31;  // SE_ERR_NOASSOC: no application could open it
    }
}

}  // namespace

OpenVerdict System::OpenWithAssociatedApplication(const std::string& path, WindowHandle) const
{
    // xdg-open is run directly with the path as its only argument: no shell
    // ever sees the file name. It runs as the grandchild of a short-lived
    // process, so nothing is left for this process to reap, and its verdict
    // comes back through a pipe that the caller watches: the generic xdg-open
    // only exits when the application it started is closed.
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(path.c_str()), nullptr};

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return OpenVerdict(0);
    const int readEnd = fds[0];
    const int writeEnd = fds[1];

    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        ::close(readEnd);
        ::close(writeEnd);
        return OpenVerdict(0);
    }
    if (intermediate == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t reporter = ::fork();
        if (reporter != 0)
            ::_exit(reporter < 0 ? 1 : 0);
        ::setsid();
        // Keep only the pipe: the window system's connection and the rest
        // belong to this process, not to the opener.
        const int pipeFd = writeEnd;
        if (pipeFd > 3)
            ::close_range(3, static_cast<unsigned>(pipeFd) - 1, 0);
        ::close_range(static_cast<unsigned>(pipeFd) + 1, ~0U, 0);
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::close_range(3, ~0U, 0);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        // Nobody may be listening any more (the window closed): the verdict
        // is then dropped, not a signal that kills the reporter.
        ::signal(SIGPIPE, SIG_IGN);
        int status = 0;
        int code = ShellCodeFromXdgOpen(127);
        pid_t waited;
        do {
            waited = opener > 0 ? ::waitpid(opener, &status, 0) : -1;
        } while (waited < 0 && errno == EINTR);
        if (waited == opener && opener > 0)
            code = ShellCodeFromXdgOpen(WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        [[maybe_unused]] const ssize_t written = ::write(pipeFd, &code, sizeof code);
        ::_exit(0);
    }
    ::close(writeEnd);
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(readEnd);
        return OpenVerdict(0);
    }
    return OpenVerdict::FromPipe(readEnd);
}

}  // namespace orvane::platform
