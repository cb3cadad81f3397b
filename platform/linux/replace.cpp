// Replacing a file whole on Linux, in the steps replace_policy.h names.
// Three parts, in this order: which file is written and what is refused,
// the failures in errno's terms, and how the bytes reach the disk.
#include "platform.h"
#include "posix_file.h"
#include "replace_policy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

using detail::Fd;
using detail::FileCalls;
using detail::WriteEnd;
using Kind = detail::ReplaceFailure::Kind;

// ---- Which file is written, and what is refused -----------------------------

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

// The system's words for an error; none for no error.
std::string Words(int error) { return error ? std::strerror(error) : ""; }

Failure LinkFailure(Kind kind, int error, const std::string& link = {}, const std::string& directory = {},
                    std::string what = {})
{
    return detail::ReplaceReason({kind, directory, link, Words(error), std::move(what), {}});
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
            const Kind kind = error == ENOENT  ? Kind::LinkMissing
                              : error == ELOOP ? Kind::LinkLoop
                                               : Kind::LinkUnreachable;
            return LinkFailure(kind, kind == Kind::LinkMissing ? 0 : error, target.file);
        }
        if (!S_ISLNK(st.st_mode))
            return target;
        if (seen.size() >= MaxLinks || std::find(seen.begin(), seen.end(), target.file) != seen.end())
            return LinkFailure(Kind::LinkLoop, ELOOP, {}, {},
                               ", or through more than " + std::to_string(MaxLinks) + " of them");
        seen.push_back(target.file);

        const std::string directory = DirectoryOf(target.file);
        if (!MayFollow(st, directory))
            return LinkFailure(Kind::LinkNotFollowed, 0, {}, directory);
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.file.c_str(), link.data(), link.size());
            if (n < 0)
                return LinkFailure(Kind::LinkUnreadable, errno);
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty())
            return LinkFailure(Kind::LinkEmpty, 0);
        if (link[0] == '/')
            target.file = link;
        else
            target.file = (directory == "/" ? std::string() : directory) + "/" + link;
        target.viaLink = true;
    }
}

// ---- Failures: what went wrong, for ReplaceReason to word -----------------

// The failures of one replacement, with errno's values as their kinds.
class Failures : public detail::ReplaceFailures {
public:
    Failures(const Target& target, const std::string& directory)
        : ReplaceFailures(directory, target.viaLink ? target.file : std::string())
    {}

    using ReplaceFailures::NotRegular;
    using ReplaceFailures::NotRestored;

    // The directory refused the new file.
    Failure Directory(int error) const
    {
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS: return Of(Kind::DirectoryUnwritable, Words(error));
        case ENOENT: return Of(Kind::DirectoryMissing, Words(error));
        case ENOTDIR: return Of(Kind::DirectoryUnreachable, Words(error));
        default: return System(error);
        }
    }

    // The new file could not take the old one's place. EPERM here is the
    // file's own (marked immutable or append-only) unless the directory only
    // lets owners replace their files.
    Failure Rename(int error, int dir, int old) const
    {
        struct stat st {};
        if ((error == EPERM || error == EACCES) && ::fstat(dir, &st) == 0 && (st.st_mode & S_ISVTX))
            return Of(Kind::OthersFile, Words(error));
        if (error == EPERM) {
            int flags = 0;
            if (old >= 0 && ::ioctl(old, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
                return Of(Kind::FileProtected, Words(error));
            return Of(Kind::FileRefused, Words(error));
        }
        return Directory(error);
    }

    Failure NotRegular(mode_t mode) const { return NotRegular(detail::KindOf(mode)); }
    Failure NotRestored(int error, int restoreError) const
    {
        return NotRestored(Words(error), std::strerror(restoreError));
    }
    Failure System(int error) const { return Of(Kind::System, Words(error)); }
};

// ---- How the bytes reach the disk: write, sync, link into place -------------

// One save at a time in a directory among this tool's processes, as they
// share the temporary's name. Held while it lives; a process that dies lets
// it go. A file system without such locks goes without.
class DirectoryLock {
public:
    // tries: how often a held lock is tried, a pause apart.
    DirectoryLock(const FileCalls& calls, int dir, int tries) : calls_(calls), dir_(dir)
    {
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (attempt > 0)
                calls_.Pause();
            if (calls_.Flock(dir_, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                dir_ = -1;
                return;
            }
        }
        dir_ = -1;
        busy_ = true;
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock()
    {
        if (dir_ >= 0)
            calls_.Flock(dir_, LOCK_UN);
    }
    bool busy() const { return busy_; }

private:
    const FileCalls& calls_;
    int dir_;
    bool busy_ = false;
};

// Another save is done in milliseconds: a lock held for seconds is not one
// to wait on.
constexpr int SaveLockTries = 200;

// The file the new bytes go to before they take the old file's place:
// unnamed where the file system allows it, so that a process that dies while
// writing leaves nothing behind, and given the temporary's name only once it
// is complete, just before the rename.
struct Temporary {
    Fd fd;
    bool named = false;
};

int CreateUnnamed(const FileCalls& calls, int dir, Temporary& temporary)
{
    temporary.fd.reset(calls.OpenAt(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    return temporary.fd.get() >= 0 ? 0 : errno;
}

// Where there are no unnamed files (an older kernel, or a file system
// without them, such as FAT): the named one, which every failure that
// returns removes. A copy of the text that a killed save leaves behind, so
// it is readable by its owner alone as far as the file system keeps modes
// (FAT's come from the mount, and it refuses the change).
int CreateNamed(const FileCalls& calls, int dir, const std::string& name, Temporary& temporary)
{
    temporary.fd.reset(calls.OpenAt(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (temporary.fd.get() < 0)
        return errno;
    temporary.named = true;
    ::fchmod(temporary.fd.get(), 0600);
    return 0;
}

// Gives the finished unnamed file its name in the directory.
int NameTemporary(const FileCalls& calls, int dir, const std::string& name, Temporary& temporary)
{
    if (temporary.named)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd.get());
    // The first needs a privilege; the second a mounted /proc.
    if (calls.LinkAt(temporary.fd.get(), "", dir, name.c_str(), AT_EMPTY_PATH) != 0
        && (errno == EEXIST || calls.LinkAt(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) != 0))
        return errno;
    temporary.named = true;
    return 0;
}

bool WriteAll(const FileCalls& calls, int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = calls.Write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

// The process's umask as the kernel shows it (Linux 4.7 and later), read
// without changing it: the mask belongs to the whole process, and setting it
// to learn it races any other thread that creates a file meanwhile.
std::optional<mode_t> ShownUmask()
{
    const Fd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (status.get() < 0)
        return std::nullopt;
    char buffer[8192];
    std::size_t size = 0;
    for (ssize_t n; size < sizeof buffer && (n = ::read(status.get(), buffer + size, sizeof buffer - size)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        size += static_cast<std::size_t>(n);
    }
    const std::string_view text(buffer, size);
    constexpr std::string_view field = "\nUmask:";
    std::size_t at = text.find(field);
    if (at == std::string_view::npos)
        return std::nullopt;
    at += field.size();
    while (at < text.size() && (text[at] == '\t' || text[at] == ' '))
        ++at;
    mode_t mask = 0;
    const std::size_t digits = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '7'; ++at)
        mask = mask * 8 + static_cast<mode_t>(text[at] - '0');
    if (at == digits)
        return std::nullopt;
    return mask & 0777;
}

// Where the kernel does not show it, the umask is learnt the only other way,
// by setting it and setting it back, once, while the program starts and
// before any thread exists; nothing else in the program changes it.
const mode_t UmaskAtStart = [] {
    if (const std::optional<mode_t> shown = ShownUmask())
        return *shown;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}();

// What a new file gets: 0666 less the umask, as any program's would.
void GiveNewFileMode(int fd) { ::fchmod(fd, 0666 & ~ShownUmask().value_or(UmaskAtStart)); }

int WriteWhole(const FileCalls& calls, int fd, std::string_view bytes)
{
    return WriteAll(calls, fd, bytes) && calls.Fsync(fd) == 0 ? 0 : errno;
}

// From the start of the file: its length, then every byte, then the disk.
int Rewrite(const FileCalls& calls, int fd, std::string_view bytes)
{
    if (calls.Ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    return WriteWhole(calls, fd, bytes);
}

// Where no new file can be made beside the old one but the old one may be
// written: it is rewritten where it is. Not atomic, so its old bytes are kept
// and put back should the write fail.
std::optional<Status> RewriteInPlace(const FileCalls& calls, int dir, const std::string& name, const struct stat& old,
                                     std::string_view bytes, const Failures& failures)
{
    Fd fd(calls.OpenAt(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != old.st_ino
        || st.st_dev != old.st_dev)
        return std::nullopt;
    std::string previous;
    try {
        previous.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < previous.size()) {
        const ssize_t n = ::pread(fd.get(), previous.data() + done, previous.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    if (st.st_mode & 07000)
        ::fchmod(fd.get(), st.st_mode & 0777);
    const int error = Rewrite(calls, fd.get(), bytes);
    if (error == 0)
        return Status{};
    if (const int restoreError = Rewrite(calls, fd.get(), previous); restoreError != 0)
        return Status(failures.NotRestored(error, restoreError));
    return Status(failures.System(error));
}

// The file a save of path writes, its directory, and the temporary's name
// there: what both a save and the removal of a killed one's leftover need.
struct Place {
    Target target;
    std::string directory;
    std::string name;
    std::string temporaryName;
};

Result<Place> PlaceOf(const std::string& path)
{
    Result<Target> resolved = ResolveLinks(path);
    if (!resolved)
        return Fail(resolved.reason());
    Place place{resolved.value(), DirectoryOf(resolved.value().file), {}, {}};
    place.name = place.target.file.substr(place.target.file.rfind('/') + 1);
    place.temporaryName = detail::TemporaryNameFor(place.name);
    return place;
}

// A failed write's end: the temporary goes, and the old file is as it was.
Status Abandon(const FileCalls& calls, int dir, const std::string& temporaryName, Temporary& temporary,
               const Failure& failure)
{
    temporary.fd.reset();
    if (temporary.named)
        calls.UnlinkAt(dir, temporaryName.c_str(), 0);
    return failure;
}

// The complete temporary takes the old file's place: it is given its name
// (an unnamed one), closed and renamed over the file, and the rename is put
// on the disk with the directory.
Status MoveIntoPlace(const FileCalls& calls, int dir, const Place& place, bool existed, Temporary& temporary,
                     const Failures& failures)
{
    const std::string& temporaryName = place.temporaryName;
    if (const int error = NameTemporary(calls, dir, temporaryName, temporary); error != 0) {
        if (error == EEXIST)
            return failures.TemporaryTaken(JoinPath(place.directory, temporaryName));
        return Abandon(calls, dir, temporaryName, temporary, failures.System(error));
    }
    if (calls.Close(temporary.fd.release()) != 0)
        return Abandon(calls, dir, temporaryName, temporary, failures.System(errno));
    if (calls.RenameAt(dir, temporaryName.c_str(), dir, place.name.c_str()) != 0) {
        const int error = errno;
        calls.UnlinkAt(dir, temporaryName.c_str(), 0);
        const Fd oldFile(existed ? ::openat(dir, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                 : -1);
        return failures.Rename(error, dir, oldFile.get());
    }
    // The rename itself reaches the disk with the directory; the file is in
    // place whether or not this succeeds.
    calls.Fsync(dir);
    return {};
}

}  // namespace

namespace detail {

const FileCalls& RealFileCalls()
{
    static const FileCalls calls;
    return calls;
}

Status ReplaceWholeFile(const FileCalls& calls, const std::string& path, ByteSource& source)
{
    // 1. The file, its directory and the temporary's name there.
    const Result<Place> place = PlaceOf(path);
    if (!place)
        return Fail(place.reason());
    const std::string& name = place.value().name;
    const std::string& temporaryName = place.value().temporaryName;
    const Failures failures(place.value().target, place.value().directory);

    // 2. Only a regular file.
    Fd dir(::open(place.value().directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failures.Directory(errno);
    struct stat old {};
    const bool existed = ::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return failures.NotRegular(old.st_mode);

    // 3. One save at a time.
    const DirectoryLock lock(calls, dir.get(), SaveLockTries);
    if (lock.busy())
        return failures.Busy();

    // 4. What a save that was killed left goes first: never reused, as
    // another name for some other file (a hard link) would then be written.
    const int leftover = calls.UnlinkAt(dir.get(), temporaryName.c_str(), 0) == 0 ? 0 : errno;

    // 5. The temporary. A named one is a copy of the text that a killed save
    // leaves behind: it is made only once every byte is at hand, so that it
    // exists for no longer than the write itself takes.
    Temporary temporary;
    int created = CreateUnnamed(calls, dir.get(), temporary);
    std::optional<std::string> gathered;
    if (created != 0) {
        gathered = detail::Gather(source);
        if (!gathered)
            return detail::SourceStopped();
        created = CreateNamed(calls, dir.get(), temporaryName, temporary);
    }
    if (created != 0) {
        // A leftover this process may not remove, in a directory it may not write.
        if (created == EEXIST && (leftover == EACCES || leftover == EPERM))
            created = leftover;
        else if (created == EEXIST)
            return failures.TemporaryTaken(JoinPath(place.value().directory, temporaryName));
        // 6. No new file here, but the old one may be written.
        if (existed && (created == EACCES || created == EPERM))
            if (std::optional<Status> rewritten = RewriteInPlace(calls, dir.get(), name, old, *gathered, failures))
                return *rewritten;
        return failures.Directory(created);
    }

    // 7. The bytes.
    const int fd = temporary.fd.get();
    detail::BytesAtHand atHand(gathered ? std::string_view(*gathered) : std::string_view());
    switch (detail::WriteFrom(
        gathered ? atHand : source, [&](std::string_view piece) { return WriteAll(calls, fd, piece); },
        [&] { return calls.Fsync(fd) == 0; })) {
    case WriteEnd::Done: break;
    case WriteEnd::SystemFailed: return Abandon(calls, dir.get(), temporaryName, temporary, failures.System(errno));
    case WriteEnd::SourceStopped: return Abandon(calls, dir.get(), temporaryName, temporary, detail::SourceStopped());
    }

    // 8. Who may read it only now that it is complete, just before it takes
    // the old file's place: a named one stays its owner's while it is written.
    if (existed)
        KeepOwnerAndMode(fd, old);
    else
        GiveNewFileMode(fd);

    // 9.
    return MoveIntoPlace(calls, dir.get(), place.value(), existed, temporary, failures);
}

void RemoveLeftover(const FileCalls& calls, const std::string& path)
{
    const Result<Place> place = PlaceOf(path);
    if (!place)
        return;
    const Fd dir(::open(place.value().directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return;
    // A save under way holds the lock, and its temporary is not a leftover.
    const DirectoryLock lock(calls, dir.get(), 1);
    if (!lock.busy())
        calls.UnlinkAt(dir.get(), place.value().temporaryName.c_str(), 0);
}

}  // namespace detail

Status System::ReplaceWholeFile(const std::string& path, ByteSource& source) const
{
    return detail::ReplaceWholeFile(detail::RealFileCalls(), path, source);
}

void System::RemoveLeftover(const std::string& path) const { detail::RemoveLeftover(detail::RealFileCalls(), path); }

}  // namespace orvane::platform
