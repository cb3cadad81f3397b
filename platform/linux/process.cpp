// The running program on Linux: where its file is, and how it takes a
// write beyond the file-size limit.
#include "platform.h"
#include "posix_file.h"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

// Does nothing: that SIGXFSZ is caught is what makes the write fail with
// EFBIG instead of ending the process.
void IgnoreFileSizeSignal(int) {}

}  // namespace

void PrepareProcess()
{
    struct sigaction action {};
    action.sa_handler = IgnoreFileSizeSignal;
    sigemptyset(&action.sa_mask);
    // A handler rather than SIG_IGN: an ignored signal stays ignored in the
    // programs this one starts (the opener, the editor it chooses), while a
    // handled one is reset to its default for them.
    ::sigaction(SIGXFSZ, &action, nullptr);
}

Result<std::string> System::ExecutableDirectory() const
{
    std::vector<char> buffer(4096);
    std::string path;
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return detail::SystemFailure(errno);  // too long a path, most likely
        if (static_cast<std::size_t>(n) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // The name the system reports must still be this program's file: once
    // it is deleted the link reads "<path> (deleted)", and another file may
    // have taken the name since.
    struct stat running {};
    struct stat named {};
    if (::stat("/proc/self/exe", &running) != 0)
        return detail::SystemFailure(errno);
    if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &named) != 0 || named.st_dev != running.st_dev
        || named.st_ino != running.st_ino) {
        constexpr std::string_view deleted = " (deleted)";
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return Fail("the program's file " + QuotedPath(path) + " has been deleted or replaced since it started");
    }
    return DirectoryOf(path);
}

}  // namespace orvane::platform
