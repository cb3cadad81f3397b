// Reading a file whole on Linux, and whether a name exists.
#include "platform.h"
#include "platform_internal.h"
#include "posix_file.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

using detail::Fd;
using detail::SystemFailure;

std::string NotRegularReason(mode_t mode) { return "it is " + detail::KindOf(mode) + ", not a regular file"; }

}  // namespace

Result<std::string> System::ReadWholeFile(const std::string& path, std::size_t maxBytes) const
{
    // Look before opening: opening a named pipe waits for a writer, and
    // opening a device can act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(st.st_mode))
        return Fail(NotRegularReason(st.st_mode));
    // Without blocking, should another file have taken the name meanwhile;
    // what counts is the file opened, so it is looked at again.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return SystemFailure(errno);
    if (::fstat(fd.get(), &st) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(st.st_mode))
        return Fail(NotRegularReason(st.st_mode));
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return Fail(detail::TooLargeReason(static_cast<std::uint64_t>(st.st_size), maxBytes));
    if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    return detail::ReadAtMost(static_cast<std::uint64_t>(st.st_size), maxBytes,
                              [&fd](char* buffer, std::size_t want) -> Result<std::size_t> {
                                  for (;;) {
                                      const ssize_t n = ::read(fd.get(), buffer, want);
                                      if (n >= 0)
                                          return static_cast<std::size_t>(n);
                                      if (errno != EINTR)
                                          return SystemFailure(errno);
                                  }
                              });
}

bool System::Exists(const std::string& path) const
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace orvane::platform
