// The Linux side of the platform layer.
#include "platform.h"
#include "platform_internal.h"
#include "posix_file.h"
#include "utf8.h"

#include "build_settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

using detail::Fd;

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

std::string NotRegularReason(mode_t mode) { return "it is " + detail::KindOf(mode) + ", not a regular file"; }

// Does nothing: that SIGXFSZ is caught is what makes the write fail with
// EFBIG instead of ending the process.
void IgnoreFileSizeSignal(int) {}

}  // namespace

std::string CodePageName() { return detail::CodePageWording(ORVANE_CODEPAGE); }

std::string Decode(std::string_view bytes)
{
    const CodePage& page = ActiveCodePage();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        utf8::Append(out, page.toUnicode[static_cast<unsigned char>(c)]);
    return out;
}

Encoded Encode(std::string_view text) { return EncodeInPlace(std::string(text)); }

Encoded EncodeInPlace(std::string text)
{
    const CodePage& page = ActiveCodePage();
    // Scripts are almost all ASCII: each run of it is skipped, or moved, whole.
    const auto endOfAscii = [&](std::size_t pos) { return page.asciiCompatible ? utf8::EndOfAscii(text, pos) : pos; };

    // Read through first, so that a failure is named from the text as given.
    for (std::size_t pos = endOfAscii(0); pos < text.size(); pos = endOfAscii(pos)) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        if (cp == utf8::Malformed)
            return {{}, detail::MalformedAt(text, start)};
        if (!page.fromUnicode.contains(cp))
            return {{}, detail::NotInCodePageAt(text, start, cp)};
    }

    // Each byte goes where the text has been read already.
    std::size_t to = endOfAscii(0);
    for (std::size_t from = to; from < text.size();) {
        const std::size_t end = endOfAscii(from);
        std::memmove(text.data() + to, text.data() + from, end - from);
        to += end - from;
        from = end;
        if (from < text.size())
            text[to++] = static_cast<char>(page.fromUnicode.at(utf8::Next(text, from)));
    }
    text.resize(to);
    return {std::move(text), std::nullopt};
}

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
            return SystemFailure(errno);  // too long a path, most likely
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
        return SystemFailure(errno);
    if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &named) != 0 || named.st_dev != running.st_dev
        || named.st_ino != running.st_ino) {
        constexpr std::string_view deleted = " (deleted)";
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return Fail("the program's file " + QuotedPath(path) + " has been deleted or replaced since it started");
    }
    return DirectoryOf(path);
}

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
