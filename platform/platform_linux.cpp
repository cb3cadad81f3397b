// The Linux side of the platform layer.
#include "platform.h"
#include "utf8.h"

#include "build_settings.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

Failure SystemFailure(int error)
{
    return Fail(std::strerror(error));
}

// The code page as two tables: byte -> character and back. A byte the code
// page leaves undefined stands for the character of the same number (as
// Windows does for the gaps in Windows-1252), so every byte survives a read
// and a write.
struct CodePage {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    bool asciiCompatible = true;

    CodePage()
    {
        std::array<bool, 256> defined{};
        iconv_t cd = iconv_open("UTF-32LE", ORVANE_CODEPAGE);
        for (unsigned b = 0; b < 256; ++b) {
            toUnicode[b] = b;
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            char in = static_cast<char>(b);
            unsigned char out[8] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)
                && inLeft == 0 && outLeft == sizeof out - 4) {
                toUnicode[b] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16
                               | char32_t(out[3]) << 24;
                defined[b] = true;
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        // Defined bytes first, so a gap's stand-in never hides a real mapping.
        for (unsigned b = 0; b < 256; ++b)
            if (defined[b])
                fromUnicode.emplace(toUnicode[b], static_cast<unsigned char>(b));
        for (unsigned b = 0; b < 256; ++b)
            if (!defined[b] && !fromUnicode.count(toUnicode[b]))
                fromUnicode.emplace(toUnicode[b], static_cast<unsigned char>(b));
            else if (!defined[b])
                toUnicode[b] = 0xFFFD;
        for (unsigned b = 0; b < 0x80; ++b)
            asciiCompatible = asciiCompatible && toUnicode[b] == b;
    }
};

const CodePage& ActiveCodePage()
{
    static const CodePage page;
    return page;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The mode a new file would get: what the old one had, or 0666 less umask.
mode_t ModeFor(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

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

// The position of the first byte at or after pos that is not ASCII.
std::size_t EndOfAscii(std::string_view text, std::size_t pos)
{
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    while (pos + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (word & highBits)
            break;
        pos += 8;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        ++pos;
    return pos;
}

}  // namespace

std::string CodePageName()
{
    return ORVANE_CODEPAGE;
}

std::string Decode(std::string_view bytes)
{
    const CodePage& page = ActiveCodePage();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        utf8::Append(out, page.toUnicode[static_cast<unsigned char>(c)]);
    return out;
}

Encoded Encode(std::string_view text)
{
    const CodePage& page = ActiveCodePage();
    Encoded result;
    result.bytes.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (page.asciiCompatible) {
            // Scripts are almost all ASCII: copy each run of it whole.
            const std::size_t end = EndOfAscii(text, pos);
            result.bytes.append(text, pos, end - pos);
            pos = end;
            if (pos == text.size())
                break;
        }
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        const auto found = page.fromUnicode.find(cp);
        if (found == page.fromUnicode.end()) {
            result.bytes.clear();
            result.failure = Unencodable{cp, utf8::LineAt(text, start)};
            return result;
        }
        result.bytes.push_back(static_cast<char>(found->second));
    }
    return result;
}

Result<std::string> System::ExecutableDirectory() const
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string(".");
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            const auto slash = path.rfind('/');
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

Status System::ReplaceWholeFile(const std::string& path, std::string_view bytes) const
{
    std::string temporary = path + ".XXXXXX";
    Fd fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return SystemFailure(errno);
    const auto abandon = [&](int error) -> Status {
        fd.reset();
        ::unlink(temporary.c_str());
        return SystemFailure(error);
    };
    if (::fchmod(fd.get(), ModeFor(path)) != 0 || !WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return abandon(errno);
    if (::close(fd.release()) != 0)
        return abandon(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return SystemFailure(error);
    }
    return {};
}

Result<std::string> System::ReadWholeFile(const std::string& path) const
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return SystemFailure(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode))
        return SystemFailure(EISDIR);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemFailure(errno);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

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
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);

    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        return OpenVerdict(0);
    if (intermediate == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t reporter = ::fork();
        if (reporter != 0)
            ::_exit(reporter < 0 ? 1 : 0);
        ::setsid();
        // Keep only the pipe: the window system's connection and the rest
        // belong to this process, not to the opener.
        const int pipeFd = writeEnd.get();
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
    writeEnd.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return OpenVerdict(0);
    return OpenVerdict::FromPipe(readEnd.release());
}

const System& NativeSystem()
{
    static const System system;
    return system;
}

}  // namespace orvane::platform
