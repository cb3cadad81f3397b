#include "open_verdict.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>

#include <poll.h>
#include <unistd.h>
#endif

namespace orvane::platform {

OpenVerdict OpenVerdict::FromPipe(int readEnd) noexcept
{
    OpenVerdict verdict;
    verdict.fd_ = readEnd;
    return verdict;
}

OpenVerdict::OpenVerdict(OpenVerdict&& other) noexcept
    : code_(other.code_), fd_(std::exchange(other.fd_, -1)), started_(other.started_)
{
}

OpenVerdict& OpenVerdict::operator=(OpenVerdict&& other) noexcept
{
    if (this != &other) {
        close();
        code_ = other.code_;
        fd_ = std::exchange(other.fd_, -1);
        started_ = other.started_;
    }
    return *this;
}

OpenVerdict::~OpenVerdict()
{
    close();
}

void OpenVerdict::close() noexcept
{
#ifndef _WIN32
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = -1;
}

#ifndef _WIN32
namespace {

// Waits up to timeout for the pipe; true when the answer (or the end of the
// pipe) is there to read.
bool Ready(int fd, int timeoutMilliseconds)
{
    pollfd pfd{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&pfd, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace
#endif

std::optional<int> OpenVerdict::poll()
{
    if (fd_ < 0)
        return code_;
#ifndef _WIN32
    if (!Ready(fd_, 0))
        return std::nullopt;
    int code = 0;
    ssize_t n;
    do {
        n = ::read(fd_, &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    // The pipe closed without an answer: whatever was to run the opener died.
    code_ = n == static_cast<ssize_t>(sizeof code) ? code : 0;
#endif
    close();
    return code_;
}

int OpenVerdict::expire()
{
    if (const std::optional<int> answer = poll())
        return *answer;
    code_ = StillRunning;
    close();
    return code_;
}

int OpenVerdict::wait()
{
#ifndef _WIN32
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            started_ + Deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        Ready(fd_, static_cast<int>(left.count()));
        if (const std::optional<int> answer = poll())
            return *answer;
    }
#endif
    return expire();
}

}  // namespace orvane::platform
