// Replacing a file in a small tree the input builds: files of several modes,
// links (relative, absolute, dangling, in loops, another user's in a shared
// directory), named pipes, directories and what a killed save left. The input
// also chooses how the file system misbehaves (a failing write, sync, close
// or rename, a full disk, a held lock, no unnamed files, a directory that
// takes no new file), through the replacement's seam for its system calls.
// The result is judged against a model of the rules, not the code's own
// steps: a save writes exactly the bytes into the one regular file the path
// leads to, keeps its mode without set-ID bits, and changes nothing else; a
// refused save changes nothing (a rewrite in place whose old bytes could not
// be put back says so) and names the system's reason; and no save leaves a
// file behind.
#include "fuzz_check.h"

#include "linux/posix_file.h"
#include "platform.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
const char* const Directories[] = {"a", "b", "shared"};
const char* const Names[] = {"Init.TXT", "x", "y"};

std::string TemporaryOf(const std::string& name) { return "." + name + ".saving"; }

// What one name in the tree is.
struct Entry {
    char kind = 0;        // 'f' file, 'l' link, 'p' pipe, 'd' directory
    std::string content;  // a file's bytes, a link's target
    mode_t mode = 0;
    uid_t owner = 0;
    ino_t inode = 0;  // names of one file share it
    bool operator==(const Entry&) const = default;
};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name under directory, by lstat: no link is followed.
void List(const fs::path& root, const fs::path& directory, std::map<std::string, Entry>& entries)
{
    std::error_code error;
    for (const auto& item : fs::directory_iterator(directory, error)) {
        struct stat st {};
        if (::lstat(item.path().c_str(), &st) != 0)
            continue;
        Entry entry;
        entry.mode = st.st_mode & 07777;
        entry.owner = st.st_uid;
        entry.inode = st.st_ino;
        if (S_ISLNK(st.st_mode)) {
            entry.kind = 'l';
            entry.content = fs::read_symlink(item.path(), error).string();
        } else if (S_ISREG(st.st_mode)) {
            entry.kind = 'f';
            entry.content = Read(item.path());
        } else {
            entry.kind = S_ISDIR(st.st_mode) ? 'd' : 'p';
        }
        entries.emplace(item.path().lexically_relative(root).string(), entry);
        if (S_ISDIR(st.st_mode))
            List(root, item.path(), entries);
    }
}

std::map<std::string, Entry> Snapshot(const fs::path& root)
{
    std::map<std::string, Entry> entries;
    List(root, root, entries);
    return entries;
}

// The path by its directory's real name, as the tree's listing has it.
std::string Canonical(const std::string& path)
{
    const fs::path p(path);
    std::error_code error;
    const fs::path directory = fs::canonical(p.parent_path(), error);
    return error ? path : (directory / p.filename()).string();
}

// The model: the regular file a save of path writes, or nothing when the
// save must be refused.
std::optional<std::string> Destination(const std::string& path)
{
    std::string current = path;
    std::set<std::string> seen;
    bool viaLink = false;
    for (int step = 0;; ++step) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // A new file, in a directory that must be there. Through a link
            // that leads nowhere, nothing is made.
            struct stat parent {};
            const std::string directory = fs::path(current).parent_path().string();
            if (viaLink || errno != ENOENT || ::stat(directory.c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))
                return std::nullopt;
            return Canonical(current);
        }
        if (S_ISREG(st.st_mode))
            return Canonical(current);
        if (!S_ISLNK(st.st_mode) || step >= 40 || !seen.insert(current).second)
            return std::nullopt;
        // Another user's link in a directory all may write and only owners
        // may delete from is not followed.
        const std::string directory = fs::path(current).parent_path().string();
        struct stat dir {};
        if (::stat(directory.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH)
            && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
            return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        current = target.is_absolute() ? target.string() : (fs::path(directory) / target).string();
        viaLink = true;
    }
}

void Build(FuzzedDataProvider& data, const fs::path& root)
{
    for (const char* directory : Directories)
        fs::create_directory(root / directory);
    ::chmod((root / "shared").c_str(), 01777);
    const int count = data.ConsumeIntegralInRange(0, 7);
    for (int i = 0; i < count; ++i) {
        const fs::path path = root / data.PickValueInArray(Directories) / data.PickValueInArray(Names);
        if (fs::exists(fs::symlink_status(path)))
            continue;
        switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1: {
            std::ofstream(path, std::ios::binary) << data.ConsumeRandomLengthString(64);
            ::chmod(path.c_str(), data.PickValueInArray<mode_t>({0600, 0640, 0644, 04755, 02640, 01644}));
            break;
        }
        case 2:
        case 3: {
            // Relative in its directory, relative into another, absolute,
            // to itself, or to what does not exist.
            const std::string other = data.PickValueInArray(Names);
            const std::string targets[] = {other, std::string("../") + data.PickValueInArray(Directories) + "/" + other,
                                           (root / data.PickValueInArray(Directories) / other).string(),
                                           path.filename().string(), "missing/" + other};
            fs::create_symlink(data.PickValueInArray(targets), path);
            if (data.ConsumeBool() && ::geteuid() == 0)
                ::lchown(path.c_str(), Nobody, Nobody);
            break;
        }
        case 4: ::mkfifo(path.c_str(), 0600); break;
        default: fs::create_directory(path); break;
        }
    }
    // What killed saves left: a partial copy, another name for a file of
    // the tree, a link, or a directory in the temporary's place.
    const int leftovers = data.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < leftovers; ++i) {
        const fs::path directory = root / data.PickValueInArray(Directories);
        const fs::path path = directory / TemporaryOf(data.PickValueInArray(Names));
        if (fs::exists(fs::symlink_status(path)))
            continue;
        std::error_code error;
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: std::ofstream(path, std::ios::binary) << "sv_password " << data.ConsumeRandomLengthString(16); break;
        case 1: fs::create_hard_link(directory / data.PickValueInArray(Names), path, error); break;
        case 2: fs::create_symlink(data.PickValueInArray(Names), path); break;
        default: fs::create_directory(path); break;
        }
    }
}

// How the file system misbehaves during one save.
struct Faults {
    bool busy = false;                 // another save holds the directory's lock
    bool noLocks = false;              // the file system has no such locks
    bool noUnnamed = false;            // no unnamed files (FAT, an old kernel)
    bool noNewFile = false;            // the directory takes no new file, as a read-only one
    bool noPrivilegedLink = false;     // naming an unnamed file needs a privilege this process lacks
    bool noProc = false;               // and /proc is not mounted
    std::optional<std::size_t> space;  // what the disk has left, in bytes
    int writeError = 0;                // every write fails so
    int fsyncError = 0;                // every sync of a file
    bool directorySyncFails = false;
    int closeError = 0;
    int renameError = 0;
    int truncateError = 0;
    bool sourceStops = false;  // the text is not made whole (a character the code page lacks)
};

Faults ChooseFaults(FuzzedDataProvider& data)
{
    Faults faults;
    const auto one = [&](std::initializer_list<const int> errors) {
        return data.ConsumeBool() ? data.PickValueInArray(errors) : 0;
    };
    if (!data.ConsumeBool())
        return faults;
    faults.busy = data.ConsumeBool();
    faults.noLocks = data.ConsumeBool();
    faults.noUnnamed = data.ConsumeBool();
    faults.noNewFile = data.ConsumeBool();
    faults.noPrivilegedLink = data.ConsumeBool();
    faults.noProc = data.ConsumeBool();
    if (data.ConsumeBool())
        faults.space = data.ConsumeIntegralInRange<std::size_t>(0, 96);
    faults.writeError = one({EIO, ENOSPC, EDQUOT, EFBIG});
    faults.fsyncError = one({EIO, ENOSPC});
    faults.directorySyncFails = data.ConsumeBool();
    faults.closeError = one({EIO, EDQUOT});
    faults.renameError = one({EACCES, EPERM, EXDEV, EIO, EBUSY, EROFS, ENOSPC});
    faults.truncateError = one({EIO, EPERM});
    faults.sourceStops = data.ConsumeBool();
    return faults;
}

int Failing(int error)
{
    errno = error;
    return -1;
}

bool IsDirectory(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool Named(int dir, const char* name)
{
    struct stat st {};
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The real calls, but for the faults chosen; a held lock is tried again
// without a pause.
class FaultyCalls : public orvane::platform::detail::FileCalls {
public:
    explicit FaultyCalls(const Faults& faults) : faults_(faults), space_(faults.space) {}

    int OpenAt(int dir, const char* name, int flags, mode_t mode) const override
    {
        if ((flags & O_TMPFILE) == O_TMPFILE && (faults_.noUnnamed || faults_.noNewFile))
            return Failing(faults_.noNewFile ? EACCES : EOPNOTSUPP);
        if ((flags & O_CREAT) && faults_.noNewFile)
            return Failing(Named(dir, name) ? EEXIST : EACCES);
        return FileCalls::OpenAt(dir, name, flags, mode);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) const override
    {
        if (faults_.writeError)
            return Failing(faults_.writeError);
        if (space_) {
            struct stat st {};
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (::fstat(fd, &st) != 0 || at < 0)
                return -1;
            const auto end = static_cast<std::size_t>(at) + size;
            const auto length = static_cast<std::size_t>(st.st_size);
            const std::size_t writable
                = length + *space_ > static_cast<std::size_t>(at) ? length + *space_ - static_cast<std::size_t>(at) : 0;
            if (end > length + *space_) {
                if (writable == 0)
                    return Failing(ENOSPC);
                size = writable;
            }
            const ssize_t written = FileCalls::Write(fd, bytes, size);
            if (written > 0 && static_cast<std::size_t>(at) + static_cast<std::size_t>(written) > length)
                *space_ -= static_cast<std::size_t>(at) + static_cast<std::size_t>(written) - length;
            return written;
        }
        return FileCalls::Write(fd, bytes, size);
    }
    int Fsync(int fd) const override
    {
        if (IsDirectory(fd) ? faults_.directorySyncFails : faults_.fsyncError != 0)
            return Failing(IsDirectory(fd) ? EIO : faults_.fsyncError);
        return FileCalls::Fsync(fd);
    }
    int Ftruncate(int fd, off_t length) const override
    {
        if (faults_.truncateError)
            return Failing(faults_.truncateError);
        struct stat st {};
        if (space_ && ::fstat(fd, &st) == 0 && st.st_size > length)
            *space_ += static_cast<std::size_t>(st.st_size - length);
        return FileCalls::Ftruncate(fd, length);
    }
    int Close(int fd) const override
    {
        const int closed = FileCalls::Close(fd);
        return faults_.closeError ? Failing(faults_.closeError) : closed;
    }
    int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags) const override
    {
        // As the system answers: a missing privilege or /proc before the name.
        if ((flags & AT_EMPTY_PATH) ? faults_.noPrivilegedLink : faults_.noProc)
            return Failing(ENOENT);
        if (faults_.noNewFile)
            return Failing(Named(toDir, to) ? EEXIST : EACCES);
        return FileCalls::LinkAt(fromDir, from, toDir, to, flags);
    }
    int RenameAt(int fromDir, const char* from, int toDir, const char* to) const override
    {
        if (faults_.renameError)
            return Failing(faults_.renameError);
        return FileCalls::RenameAt(fromDir, from, toDir, to);
    }
    int UnlinkAt(int dir, const char* name, int flags) const override
    {
        if (faults_.noNewFile)
            return Failing(Named(dir, name) ? EACCES : ENOENT);
        return FileCalls::UnlinkAt(dir, name, flags);
    }
    int Flock(int fd, int operation) const override
    {
        if (faults_.noLocks)
            return Failing(ENOLCK);
        return FileCalls::Flock(fd, operation);
    }
    void Pause() const override {}

private:
    const Faults& faults_;
    mutable std::optional<std::size_t> space_;
};

// What a save must come to, by the rules, once the path leads to a file it
// may write: the bytes written, a refusal for the reason given (the
// system's words when a call failed), or a rewrite in place whose old bytes
// could not be put back.
struct Expected {
    enum class Outcome { Written, Refused, NotRestored } outcome = Outcome::Written;
    std::string because;        // words the reason must hold
    bool inPlace = false;       // the file was rewritten where it is
    bool leftoverGone = false;  // a killed save's leftover beside it was removed
};

Expected Expect(const Faults& faults, const std::map<std::string, Entry>& before, const std::string& written,
                const std::string& text)
{
    using Outcome = Expected::Outcome;
    Expected expected;
    const auto refuse = [&](const std::string& because) {
        expected.outcome = Outcome::Refused;
        expected.because = because;
        return expected;
    };
    const auto systemSays = [](int error) { return std::string(std::strerror(error)); };
    if (faults.busy && !faults.noLocks)
        return refuse("another save");

    const fs::path file(written);
    const auto old = before.find(written);
    const auto leftover = before.find((file.parent_path() / TemporaryOf(file.filename().string())).string());
    const bool leftoverIsDirectory = leftover != before.end() && leftover->second.kind == 'd';

    if (faults.sourceStops && faults.noNewFile)
        return refuse("not made whole");
    if (faults.noNewFile) {
        // Nothing can be made or removed: the file is rewritten where it is,
        // its old bytes kept to be put back.
        if (old == before.end())
            return refuse(systemSays(EACCES));
        expected.inPlace = true;
        const std::size_t capacity = faults.space ? *faults.space + old->second.content.size() : SIZE_MAX;
        const bool restoreFails
            = faults.truncateError || faults.fsyncError || (faults.writeError && !old->second.content.empty());
        int error = 0;
        if (faults.truncateError)
            error = faults.truncateError;
        else if (faults.writeError && !text.empty())
            error = faults.writeError;
        else if (text.size() > capacity)
            error = ENOSPC;
        else if (faults.fsyncError)
            error = faults.fsyncError;
        if (error == 0)
            return expected;
        if (restoreFails) {
            expected.outcome = Outcome::NotRestored;
            expected.because = "could not be put back";
            return expected;
        }
        return refuse(systemSays(error));
    }

    expected.leftoverGone = leftover != before.end() && !leftoverIsDirectory;
    const bool unnamed = !faults.noUnnamed;
    if (faults.sourceStops && !unnamed)
        return refuse("not made whole");
    if (leftoverIsDirectory && !unnamed)
        return refuse("is taken");
    if (faults.writeError && !text.empty())
        return refuse(systemSays(faults.writeError));
    if (faults.space && text.size() > *faults.space)
        return refuse(systemSays(ENOSPC));
    if (faults.sourceStops)
        return refuse("not made whole");
    if (faults.fsyncError)
        return refuse(systemSays(faults.fsyncError));
    if (unnamed && faults.noPrivilegedLink && faults.noProc)
        return refuse(systemSays(ENOENT));
    if (unnamed && leftoverIsDirectory)
        return refuse("is taken");
    if (faults.closeError)
        return refuse(systemSays(faults.closeError));
    if (faults.renameError)
        return refuse(systemSays(faults.renameError));
    return expected;
}

// The folders of runs that have ended, and at exit this run's own.
void RemoveEndedRuns(const fs::path& top, const fs::path& own)
{
    std::error_code error;
    const std::string prefix = "orvane-replace-fuzz-";
    for (const auto& item : fs::directory_iterator(top, error)) {
        const std::string name = item.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || item.path() == own)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(item.path(), error);
    }
}

fs::path& RunFolder()
{
    static fs::path folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // In memory where there is such a file system: each save syncs to disk.
    static const fs::path base = [] {
        std::error_code error;
        const fs::path top = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = top / ("orvane-replace-fuzz-" + std::to_string(::getpid()));
        RemoveEndedRuns(top, made);
        fs::create_directories(made);
        RunFolder() = made;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(RunFolder(), ignored);
        });
        return made;
    }();
    static const mode_t umask = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return mask;
    }();
    const fs::path root = fs::canonical(base) / "tree";
    fs::remove_all(root);
    fs::create_directory(root);

    FuzzedDataProvider data(bytes, size);
    Build(data, root);
    const std::string path = (root / data.PickValueInArray(Directories) / data.PickValueInArray(Names)
                              / (data.ConsumeBool() ? "Init.TXT" : ""))
                                 .string();
    const std::string file = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    const Faults faults = ChooseFaults(data);
    const std::string text = data.ConsumeRemainingBytesAsString();

    const std::map<std::string, Entry> before = Snapshot(root);
    const std::optional<std::string> destination = Destination(file);
    const std::string written = destination ? fs::path(*destination).lexically_relative(root).string() : "";
    // The other save that holds the lock: a real one, on the directory.
    orvane::platform::detail::Fd holder;
    if (faults.busy && destination) {
        holder.reset(::open(fs::path(*destination).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        FUZZ_CHECK(holder.get() >= 0 && ::flock(holder.get(), LOCK_EX | LOCK_NB) == 0);
    }
    const FaultyCalls calls(faults);
    // The text in one piece; then its end, or a stop.
    struct Text : orvane::platform::ByteSource {
        Text(std::string_view text, bool stops) : rest(text), stops(stops) {}
        std::optional<std::string_view> Next() override
        {
            if (stops && (given || rest.empty()))
                return std::nullopt;
            given = true;
            return std::exchange(rest, {});
        }
        std::string_view rest;
        bool stops;
        bool given = false;
    } source(text, faults.sourceStops);
    const orvane::Status status = orvane::platform::detail::ReplaceWholeFile(calls, file, source);
    holder.reset();
    std::map<std::string, Entry> after = Snapshot(root);

    // A reason to set inside a sentence.
    FUZZ_CHECK(status.ok()
               || (!status.reason().empty() && status.reason().back() != '.'
                   && status.reason().find('\n') == std::string::npos));
    if (!destination) {
        FUZZ_CHECK(!status.ok());
        FUZZ_CHECK(after == before);
        return 0;
    }
    using Outcome = Expected::Outcome;
    const Expected expected = Expect(faults, before, written, text);
    FUZZ_CHECK(status.ok() == (expected.outcome == Outcome::Written));
    FUZZ_CHECK(status.ok() || status.reason().find(expected.because) != std::string::npos);
    FUZZ_CHECK(status.ok() || status.fileChanged() == (expected.outcome == Outcome::NotRestored));

    const fs::path writtenPath(written);
    const std::string leftover = (writtenPath.parent_path() / TemporaryOf(writtenPath.filename().string())).string();
    std::map<std::string, Entry> rest = before;
    if (expected.leftoverGone) {
        FUZZ_CHECK(!after.count(leftover));
        rest.erase(leftover);
    }
    const auto old = before.find(written);
    if (expected.inPlace && old != before.end()) {
        // Rewritten where it is, whatever came of it: the set-ID bits go,
        // and every other name of the file shows what it holds now.
        FUZZ_CHECK(after.count(written) && after[written].kind == 'f');
        const Entry now = after[written];
        FUZZ_CHECK(now.mode == (old->second.mode & 0777) && now.owner == old->second.owner);
        FUZZ_CHECK(expected.outcome != Outcome::Refused || now.content == old->second.content);
        FUZZ_CHECK(expected.outcome != Outcome::Written || now.content == text);
        for (const auto& [name, entry] : before)
            if (entry.kind == 'f' && entry.inode == old->second.inode) {
                FUZZ_CHECK(after.count(name) && after[name] == now);
                after.erase(name);
                rest.erase(name);
            }
        FUZZ_CHECK(after == rest);
        return 0;
    }
    if (expected.outcome != Outcome::Written) {
        // Nothing else changed, and nothing new beside it.
        FUZZ_CHECK(after == rest);
        return 0;
    }
    FUZZ_CHECK(after.count(written) && after[written].kind == 'f' && after[written].content == text);
    const orvane::Result<std::string> read = orvane::platform::NativeSystem().ReadWholeFile(file, text.size());
    FUZZ_CHECK(read.ok() && read.value() == text);
    if (old != before.end()) {
        FUZZ_CHECK(after[written].mode == (old->second.mode & 0777));
        FUZZ_CHECK(after[written].owner == old->second.owner);
    } else {
        FUZZ_CHECK(after[written].mode == (0666 & ~umask));
    }
    // Everything else as it was, and nothing new beside it.
    after.erase(written);
    rest.erase(written);
    FUZZ_CHECK(after == rest);
    return 0;
}
