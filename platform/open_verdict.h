// The shell's answer to "open this file with its application", a
// ShellExecute-style code (see ShellFailureLimit). ShellExecute answers at
// once; xdg-open answers when it exits, and the generic xdg-open only exits
// once the application it started is closed. So the answer may be still to
// come: a window's event loop watches descriptor() and takes answer() when it
// turns readable, and an opener still running at the deadline counts as
// having started its application.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace orvane::platform {

// The codes this layer answers with, ShellExecute's own.
namespace shell_code {
inline constexpr int OutOfResources = 0;  // nothing could be started
inline constexpr int FileNotFound = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int NoAssociation = 31;  // SE_ERR_NOASSOC: no application for the file
inline constexpr int Started = 42;        // above 32: the application has started
}  // namespace shell_code

class OpenVerdict {
public:
    // How long an opener has to say it failed; still running then, it started.
    static constexpr std::chrono::milliseconds Deadline{2000};

    // An answer known at once.
    explicit OpenVerdict(int shellCode) noexcept : code_(shellCode) {}

    // POSIX: the answer of the opener process pid, a child of this process,
    // still to come. pidfd, readable once the process has ended, is owned
    // from now on.
    OpenVerdict(int pid, int pidfd) noexcept : pid_(pid), pidfd_(pidfd) {}

    // The same, with a second way to open the file should that opener fail:
    // otherwise() is then tried, and its answer is this one's. A watch of
    // descriptor() goes on as it is: the second opener's end comes through
    // the same descriptor.
    OpenVerdict(int pid, int pidfd, std::function<OpenVerdict()> otherwise) noexcept
        : pid_(pid), pidfd_(pidfd), otherwise_(std::move(otherwise))
    {}

    OpenVerdict(OpenVerdict&& other) noexcept;
    OpenVerdict& operator=(OpenVerdict&& other) noexcept;
    OpenVerdict(const OpenVerdict&) = delete;
    OpenVerdict& operator=(const OpenVerdict&) = delete;
    ~OpenVerdict();

    // Readable once the opener has ended; -1 when the answer is known.
    int descriptor() const noexcept { return pidfd_; }

    // The answer, if it has come; never waits. An opener that has ended is
    // reaped, and its descriptor closed.
    std::optional<int> answer();

private:
    void release() noexcept;
#ifndef _WIN32
    // Starts otherwise_ in place of the opener that failed: true while it
    // runs, else code_ holds its answer.
    bool takeOtherwise();
#endif

    int code_ = shell_code::OutOfResources;
    int pid_ = -1;
    int pidfd_ = -1;
    std::function<OpenVerdict()> otherwise_;
};

}  // namespace orvane::platform
