// The shell's answer to "open this file with its application". ShellExecute
// answers at once; xdg-open answers when it exits, and the generic xdg-open
// only exits once the application it started is closed. So the answer is
// something to wait for without blocking: a descriptor a window's event loop
// can watch, a poll that never waits, and a deadline after which an opener
// still running counts as having started its application.
#pragma once

#include <chrono>
#include <optional>

namespace orvane::platform {

class OpenVerdict {
public:
    // How long an opener has to say it failed.
    static constexpr std::chrono::milliseconds Deadline{2000};
    // The code of an opener still running at the deadline: started.
    static constexpr int StillRunning = 42;

    // An answer known at once, a ShellExecute-style code.
    explicit OpenVerdict(int shellCode) noexcept : code_(shellCode) {}

    // An answer to come as one int (a ShellExecute-style code) written into
    // a pipe; the read end is owned from now on. POSIX only.
    static OpenVerdict FromPipe(int readEnd) noexcept;

    OpenVerdict(OpenVerdict&& other) noexcept;
    OpenVerdict& operator=(OpenVerdict&& other) noexcept;
    OpenVerdict(const OpenVerdict&) = delete;
    OpenVerdict& operator=(const OpenVerdict&) = delete;
    ~OpenVerdict();

    // Readable when the answer has come; -1 once it is known.
    int descriptor() const noexcept { return fd_; }

    // The answer, if it has come; never waits.
    std::optional<int> poll();

    // The deadline has passed: the answer, or StillRunning when none came.
    int expire();

    // Waits for the answer until the deadline, counted from when the open
    // was started. For callers without an event loop.
    int wait();

private:
    OpenVerdict() = default;
    void close() noexcept;

    int code_ = 0;
    int fd_ = -1;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace orvane::platform
