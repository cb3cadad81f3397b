// The Linux side of the platform layer.
#include "platform.h"
#include "platform_internal.h"
#include "utf8.h"

#include "build_settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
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

// The directory part of a path as the system resolves it: "." for a bare
// name, "/" for a file in the root.
std::string DirectoryOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string NameOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// What a file that is not a regular one is, in the operator's words.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

std::string NotRegularReason(mode_t mode)
{
    return "it is " + KindOf(mode) + ", not a regular file";
}

// Links are followed this many steps at most, as the system itself does.
constexpr std::size_t MaxLinks = 40;

// The file a path leads to: the path itself, or the end of its chain of
// symbolic links. Only the last part of the path is followed here; links
// among the directories before it are the system's to follow.
struct Target {
    std::string file;
    bool viaLink = false;
};

// Whether a link may be followed. In a directory anyone may write to and
// only owners may delete from (/tmp), a link is followed only when it is the
// follower's or the directory owner's: otherwise any user could make the
// tool overwrite any file of its user's (the rule the kernel applies with
// fs.protected_symlinks).
bool MayFollow(const struct stat& link, const std::string& directory)
{
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0)
        return true;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

Result<Target> ResolveLinks(const std::string& path)
{
    Target target{path, false};
    std::vector<std::string> seen;
    for (;;) {
        struct stat st {};
        if (::lstat(target.file.c_str(), &st) != 0) {
            const int error = errno;
            // No file yet, or a path whose fault the write will name.
            if (!target.viaLink)
                return target;
            if (error == ENOENT)
                return Fail("it is a link to " + QuotedPath(target.file) + ", which does not exist");
            if (error == ELOOP)
                return Fail("it is a link to " + QuotedPath(target.file) + ", which leads round in a loop of links ("
                            + std::strerror(error) + ")");
            return Fail("it is a link to " + QuotedPath(target.file) + ", which cannot be reached ("
                        + std::strerror(error) + ")");
        }
        if (!S_ISLNK(st.st_mode))
            return target;
        if (seen.size() >= MaxLinks || std::find(seen.begin(), seen.end(), target.file) != seen.end())
            return Fail("it is a link that leads round in a loop of links, or through more than "
                        + std::to_string(MaxLinks) + " of them (" + std::strerror(ELOOP) + ")");
        seen.push_back(target.file);

        const std::string directory = DirectoryOf(target.file);
        if (!MayFollow(st, directory))
            return Fail("it is a link that another user made in the shared directory " + QuotedPath(directory)
                        + ", and such a link is not followed");
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.file.c_str(), link.data(), link.size());
            if (n < 0)
                return Fail("it is a link that cannot be read (" + std::string(std::strerror(errno)) + ")");
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty())
            return Fail("it is a link that leads nowhere");
        if (link[0] == '/')
            target.file = link;
        else
            target.file = (directory == "/" ? std::string() : directory) + "/" + link;
        target.viaLink = true;
    }
}

// The reasons a replacement fails, naming the file the link leads to and
// the directory that refused when that is what went wrong.
class ReplaceReasons {
public:
    ReplaceReasons(const Target& target, std::string directory)
        : target_(target), directory_(std::move(directory))
    {
    }

    Failure Directory(int error) const
    {
        std::string what;
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            what = "cannot be written to (" + std::string(std::strerror(error)) + ")";
            break;
        case ENOENT:
            what = "does not exist";
            break;
        case ENOTDIR:
            what = "cannot be reached (" + std::string(std::strerror(error)) + ")";
            break;
        default:
            return System(error);
        }
        if (target_.viaLink)
            return Fail("it is a link to " + QuotedPath(target_.file) + ", whose directory "
                        + QuotedPath(directory_) + " " + what);
        return Fail("the directory " + QuotedPath(directory_) + " " + what);
    }

    // The old file could not be replaced where the directory only lets
    // owners replace their files.
    Failure Rename(int error, int dir) const
    {
        struct stat st {};
        if ((error == EPERM || error == EACCES) && ::fstat(dir, &st) == 0 && (st.st_mode & S_ISVTX))
            return Fail(Via() + "the file belongs to another user, and the directory " + QuotedPath(directory_)
                        + " lets only a file's owner replace it (" + std::strerror(error) + ")");
        return Directory(error);
    }

    Failure NotRegular(mode_t mode) const
    {
        if (target_.viaLink)
            return Fail("it is a link to " + QuotedPath(target_.file) + ", which is " + KindOf(mode)
                        + ", not a regular file");
        return Fail(NotRegularReason(mode));
    }

    Failure System(int error) const { return Fail(Via() + std::strerror(error)); }

private:
    std::string Via() const
    {
        return target_.viaLink ? "it is a link to " + QuotedPath(target_.file) + ", which could not be replaced: "
                               : std::string();
    }

    const Target& target_;
    std::string directory_;
};

// name + "." + six random letters or digits.
std::string TemporaryName(const std::string& name)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string temporary = name + ".";
    for (int i = 0; i < 6; ++i)
        temporary += letters[random() % (sizeof letters - 1)];
    return temporary;
}

// The file the new bytes go to before they take the old file's place. An
// unnamed one where the file system allows it: a process that dies while
// writing (a signal, a crash, the power) then leaves nothing behind. It gets
// its name only once it is complete, just before the rename.
struct Temporary {
    Fd fd;
    std::string name;  // empty while unnamed
};

int CreateTemporary(int dir, const std::string& name, Temporary& temporary)
{
    temporary.fd.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (temporary.fd.get() >= 0)
        return 0;
    // No unnamed files here (an older kernel, or a file system without
    // them): a named one, which is removed on every failure that returns.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TemporaryName(name);
        temporary.fd.reset(
            ::openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (temporary.fd.get() >= 0) {
            temporary.name = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives the finished unnamed file a name in the directory.
int NameTemporary(int dir, const std::string& name, Temporary& temporary)
{
    if (!temporary.name.empty())
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TemporaryName(name);
        // The first needs a privilege; the second a mounted /proc.
        if (::linkat(temporary.fd.get(), "", dir, candidate.c_str(), AT_EMPTY_PATH) == 0
            || (errno != EEXIST
                && ::linkat(AT_FDCWD, self.c_str(), dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
            temporary.name = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The new file's owner, group and permissions: the old file's, as far as
// this process may set them, and never a set-ID or sticky bit, which a text
// file has no use for and which would make a program of it run as its owner.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    // Owner and group first: changing them clears set-ID bits the mode
    // would otherwise need to be set again after.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither is this process's to give: the new file is its own.
    }
    ::fchmod(fd, old.st_mode & 0777);
}

// What a new file gets: 0666 less the umask, as any program's would.
void GiveNewFileMode(int fd)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

// Does nothing: that SIGXFSZ is caught is what makes the write fail with
// EFBIG instead of ending the process.
void IgnoreFileSizeSignal(int) {}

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
            const std::size_t end = utf8::EndOfAscii(text, pos);
            result.bytes.append(text, pos, end - pos);
            pos = end;
            if (pos == text.size())
                break;
        }
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        if (cp == utf8::Malformed) {
            result.bytes.clear();
            result.failure = detail::MalformedAt(text, start);
            return result;
        }
        const auto found = page.fromUnicode.find(cp);
        if (found == page.fromUnicode.end()) {
            result.bytes.clear();
            result.failure = detail::NotInCodePageAt(text, start, cp);
            return result;
        }
        result.bytes.push_back(static_cast<char>(found->second));
    }
    return result;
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

Status System::ReplaceWholeFile(const std::string& path, std::string_view bytes) const
{
    const Result<Target> resolved = ResolveLinks(path);
    if (!resolved)
        return Fail(resolved.reason());
    const Target& target = resolved.value();
    const std::string directory = DirectoryOf(target.file);
    const std::string name = NameOf(target.file);
    const ReplaceReasons reasons(target, directory);

    Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return reasons.Directory(errno);
    struct stat old {};
    const bool existed = ::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return reasons.NotRegular(old.st_mode);

    Temporary temporary;
    if (const int error = CreateTemporary(dir.get(), name, temporary); error != 0)
        return reasons.Directory(error);
    const auto abandon = [&](int error) -> Status {
        temporary.fd.reset();
        if (!temporary.name.empty())
            ::unlinkat(dir.get(), temporary.name.c_str(), 0);
        return reasons.System(error);
    };
    if (existed)
        KeepOwnerAndMode(temporary.fd.get(), old);
    else
        GiveNewFileMode(temporary.fd.get());
    if (!WriteAll(temporary.fd.get(), bytes) || ::fsync(temporary.fd.get()) != 0)
        return abandon(errno);
    if (const int error = NameTemporary(dir.get(), name, temporary); error != 0)
        return abandon(error);
    if (::close(temporary.fd.release()) != 0)
        return abandon(errno);
    if (::renameat(dir.get(), temporary.name.c_str(), dir.get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(dir.get(), temporary.name.c_str(), 0);
        return reasons.Rename(error, dir.get());
    }
    // The rename itself reaches the disk with the directory; the file is in
    // place whether or not this succeeds.
    ::fsync(dir.get());
    return {};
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
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return Fail(detail::TooLargeReason(static_cast<std::uint64_t>(st.st_size), maxBytes));
    // Without blocking, should another file have taken the name meanwhile.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return SystemFailure(errno);
    if (::fstat(fd.get(), &st) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(st.st_mode))
        return Fail(NotRegularReason(st.st_mode));
    if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    // Never more than maxBytes, even from a file that grows while it is read
    // or one whose size the system does not know in advance.
    std::string content;
    content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - content.size());
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemFailure(errno);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > maxBytes)
            return Fail(detail::TooLargeReason(0, maxBytes));
    }
    return content;
}

bool System::Exists(const std::string& path) const
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

const System& NativeSystem()
{
    static const System system;
    return system;
}

}  // namespace orvane::platform
