#include "platform.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include "child_process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvane::platform {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempBaseOtherUsersReach;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

std::size_t EntriesIn(const std::filesystem::path& dir)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(ReplaceWholeFile, CreatesAndReplacesWholeLeavingNoTemporaryFileBehind)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    const System& system = NativeSystem();
    ASSERT_TRUE(system.ReplaceWholeFile(path, std::string(10000, 'a')).ok());
    ASSERT_TRUE(system.ReplaceWholeFile(path, "b\r\n").ok());
    EXPECT_EQ(ReadBytes(path), "b\r\n");
    ASSERT_TRUE(system.ReplaceWholeFile(path, "").ok());
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReplaceWholeFile, ADirectoryThatIsAFileFailsWithTheSystemsReason)
{
    TempDir dir;
    WriteBytes(dir.file("file"), "x");
    const Status status = NativeSystem().ReplaceWholeFile(dir.file("file") + PathSeparator + "Init.TXT", "new");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.reason().empty());
    EXPECT_EQ(ReadBytes(dir.file("file")), "x");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReadWholeFile, ReadsEveryByteAndReportsWhatItCannotRead)
{
    TempDir dir;
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    WriteBytes(dir.file("motd"), all + all);
    const Result<std::string> bytes = NativeSystem().ReadWholeFile(dir.file("motd"), 1 << 20);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.value(), all + all);

    for (const std::string& path : {dir.file("missing"), dir.str()}) {
        const Result<std::string> status = NativeSystem().ReadWholeFile(path, 1 << 20);
        EXPECT_FALSE(status.ok()) << path;
        EXPECT_FALSE(status.reason().empty()) << path;
    }
}

#ifndef _WIN32
using orvane::testing::BecomeUnprivileged;
using orvane::testing::ChildEnd;
using orvane::testing::InChild;
using orvane::testing::NobodyGid;
using orvane::testing::NobodyUid;

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A file size limit makes the write fail part of the way through, as a full
// disk would.
void LimitFileSize(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A write that fails part of the way keeps the old file and leaves nothing
// beside it, whether the process lives to report it or is ended by the
// file-size signal at its default.
TEST(ReplaceWholeFile, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    struct Case {
        const char* what;
        bool prepared;  // PrepareProcess: the write fails instead of ending the process
        int code;
        int signal;
    } const cases[] = {
        {"the failure is reported", true, 0, 0},
        {"the process is ended", false, -1, SIGXFSZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("Init.TXT");
        WriteBytes(path, "the old script");
        const ChildEnd end = InChild([&] {
            if (c.prepared)
                PrepareProcess();
            LimitFileSize(4096);
            const Status status = NativeSystem().ReplaceWholeFile(path, std::string(100000, 'n'));
            return status.ok() ? 1 : status.reason() == "File too large" ? 0 : 2;
        });
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.signal, c.signal);
        EXPECT_EQ(ReadBytes(path), "the old script");
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

TEST(ReplaceWholeFile, AReadOnlyDirectoryRefusesAnOrdinaryUser)
{
    TempDir dir{TempBaseOtherUsersReach()};
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
    // Root writes anywhere, so the attempt is made as an unprivileged user.
    const ChildEnd end = InChild([&] {
        if (!BecomeUnprivileged())
            return 3;
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        return status.ok()                                                                                       ? 1
               : status.reason() == "the directory '" + dir.str() + "' cannot be written to (Permission denied)" ? 0
                                                                                                                 : 2;
    });
    ::chmod(dir.str().c_str(), 0755);
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code;
    EXPECT_EQ(ReadBytes(path), "old");
}

// Where the directory takes no new file but the file itself may be written,
// the file is rewritten where it is: the same file, owner and mode. A
// rewrite that fails halfway puts the old bytes back.
TEST(ReplaceWholeFile, AWritableFileInADirectoryThatTakesNoNewFileIsRewrittenInPlace)
{
    struct Case {
        const char* what;
        std::size_t size;
        rlim_t limit;
        const char* reason;  // empty: saved
    } const cases[] = {
        {"the rewrite succeeds", 10000, RLIM_INFINITY, ""},
        {"the rewrite fails halfway", 100000, 4096, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir{TempBaseOtherUsersReach()};
        const std::string path = dir.file("Init.TXT");
        const std::string old = "the old script, a little longer than one line";
        WriteBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        const struct stat before = Stat(path);
        ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
        const std::string bytes(c.size, 'n');
        const ChildEnd end = InChild([&] {
            if (!BecomeUnprivileged())
                return 3;
            PrepareProcess();
            LimitFileSize(c.limit);
            const Status status = NativeSystem().ReplaceWholeFile(path, bytes);
            return status.reason() == c.reason && !status.fileChanged() ? 0 : 1;
        });
        ::chmod(dir.str().c_str(), 0755);
        EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
        EXPECT_EQ(ReadBytes(path), *c.reason ? old : bytes);
        const struct stat after = Stat(path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

// A save killed once its temporary file has a name leaves that one file.
// The next save of the file removes it, never writes through it (it may be
// a second name of some other file), and so no copy of the script piles up.
TEST(ReplaceWholeFile, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    WriteBytes(dir.file("other"), "another file");
    struct Case {
        const char* what;
        void (*leave)(const TempDir&);
    } const cases[] = {
        {"a copy of the script",
         [](const TempDir& d) { WriteBytes(d.file(".Init.TXT.saving"), "Sv_rcon_password \"secret\""); }},
        {"a second name of another file",
         [](const TempDir& d) { ASSERT_EQ(::link(d.file("other").c_str(), d.file(".Init.TXT.saving").c_str()), 0); }},
        {"a link", [](const TempDir& d) { ASSERT_EQ(::symlink("other", d.file(".Init.TXT.saving").c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave(dir);
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        ASSERT_TRUE(status.ok()) << status.reason();
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(ReadBytes(dir.file("other")), "another file");
        EXPECT_EQ(EntriesIn(dir.path()), 2u);
    }
}

// SIGKILL at any moment of a save: the file holds the old or the new script
// whole, beside it is at most the one temporary file, and the next save
// leaves the file alone.
TEST(ReplaceWholeFile, SavesKilledAtAnyMomentLeaveAtMostOneFileBeside)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    const std::string old(1 << 16, 'o');
    const std::string fresh(1 << 16, 'n');
    WriteBytes(path, old);
    std::mt19937 random(20);
    for (int round = 0; round < 40; ++round) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            for (;;)
                (void)NativeSystem().ReplaceWholeFile(path, fresh);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(100, 3000)(random));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == old || now == fresh) << "round " << round;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Init.TXT" || name == ".Init.TXT.saving") << name;
        }
    }
    ASSERT_TRUE(NativeSystem().ReplaceWholeFile(path, "last").ok());
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// An EPERM from the rename is the file's own when it is marked so, not its
// directory's.
TEST(ReplaceWholeFile, AFileMarkedImmutableOrAppendOnlyIsBlamedNotItsDirectory)
{
    for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        SCOPED_TRACE(flag);
        TempDir dir;
        const std::string path = dir.file("Init.TXT");
        WriteBytes(path, "old");
        const int fd = ::open(path.c_str(), O_RDONLY);
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
            ::close(fd);
            GTEST_SKIP() << "this file system or user cannot mark files: " << std::strerror(errno);
        }
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        flags &= ~flag;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
        EXPECT_EQ(status.reason(),
                  "the file is marked immutable or append-only, so it cannot be replaced (Operation not permitted)");
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

TEST(ReplaceWholeFile, KeepsTheModeOfTheFileItReplaces)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(NativeSystem().ReplaceWholeFile(path, "new").ok());
    EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
}

TEST(ReplaceWholeFile, ANewFileGetsTheUsualModeOfANewFile)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    const mode_t mask = ::umask(027);
    const Status status = NativeSystem().ReplaceWholeFile(path, "new");
    ::umask(mask);
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
}

// The process's umask as the kernel shows it, read here on its own.
mode_t UmaskShown()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    ADD_FAILURE() << "/proc/self/status shows no umask";
    return 0;
}

// Two files made at the same moment on two threads (the way the two windows'
// Saves could once meet): each new file gets 0666 less the operator's
// umask, and the umask is left as it was. Learning the umask by setting it
// lets one thread read the other's stand-in and keep it for good.
TEST(ReplaceWholeFile, NewFilesMadeAtOnceOnTwoThreadsKeepTheOperatorsUmask)
{
    constexpr int Writes = 20000;
    for (const mode_t mask : {mode_t{077}, mode_t{027}}) {
        SCOPED_TRACE(mask);
        // In memory where there is a place for it: the writes are then quick,
        // and meet more often.
        const std::filesystem::path base
            = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        TempDir first(base);
        TempDir second(base);
        const mode_t before = ::umask(mask);
        std::atomic<bool> go{false};
        const auto write = [&go](const std::string& path, std::vector<mode_t>& modes) {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < Writes; ++i) {
                if (!NativeSystem().ReplaceWholeFile(path, "Sv_rcon_password \"secret\"").ok())
                    return;
                struct stat st {};
                ::stat(path.c_str(), &st);
                modes.push_back(st.st_mode & 07777);
                ::unlink(path.c_str());
            }
        };
        std::vector<mode_t> firstModes;
        std::vector<mode_t> secondModes;
        std::thread one(write, first.file("Init.TXT"), std::ref(firstModes));
        std::thread other(write, second.file("motd"), std::ref(secondModes));
        go = true;
        one.join();
        other.join();
        const mode_t after = UmaskShown();
        ::umask(before);

        EXPECT_EQ(after, mask);
        const mode_t expected = 0666 & ~mask;
        for (const std::vector<mode_t>* modes : {&firstModes, &secondModes}) {
            EXPECT_EQ(modes->size(), std::size_t{Writes});
            const auto wrong = std::count_if(modes->begin(), modes->end(), [&](mode_t m) { return m != expected; });
            EXPECT_EQ(wrong, 0) << "of " << modes->size() << " files, expected mode 0" << std::oct << expected;
        }
    }
}

// Saving as root over the server user's files: who may read the new file is
// who could read the old one, and no set-ID or sticky bit carries over.
TEST(ReplaceWholeFile, AsRootKeepsTheOwnerGroupAndPermissionsButNoSpecialBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    struct Case {
        const char* what;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        mode_t expected;
    } const cases[] = {
        {"another user's private file", NobodyUid, NobodyGid, 0600, 0600},
        {"another group's file", 0, NobodyGid, 0640, 0640},
        {"a set-user-ID and set-group-ID program", 0, 0, 06755, 0755},
        {"a sticky file of another user", NobodyUid, 0, 01644, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("Init.TXT");
        WriteBytes(path, "old");
        ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        ASSERT_TRUE(status.ok()) << status.reason();
        const struct stat st = Stat(path);
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

// A user who may not give a file away still keeps the old file's group
// where it is one of the user's own, and its permissions.
TEST(ReplaceWholeFile, AnOrdinaryUserKeepsTheModeOfAFileInAnotherUsersDirectory)
{
    TempDir dir{TempBaseOtherUsersReach()};
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string path = shared + "/Init.TXT";
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 04640), 0);
    const ChildEnd end = InChild([&] {
        if (!BecomeUnprivileged())
            return 3;
        if (!NativeSystem().ReplaceWholeFile(path, "new").ok())
            return 1;
        struct stat st {};
        ::stat(path.c_str(), &st);
        return (st.st_mode & 07777) == 0640 && st.st_uid == ::geteuid() ? 0 : 2;
    });
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code;
    EXPECT_EQ(ReadBytes(path), "new");
}

// The file is judged once it is open: one that takes the name between the
// first look and the open (here a 1 TiB sparse file) is refused by its own
// size, never read or given memory.
TEST(ReadWholeFile, AFileSwappedInUnderTheNameIsJudgedByItsOwnSize)
{
    TempDir dir;
    const std::string path = dir.file("motd");
    WriteBytes(dir.file("small"), "hello");
    WriteBytes(dir.file("huge"), "");
    ASSERT_EQ(::truncate(dir.file("huge").c_str(), off_t{1} << 40), 0);
    const ChildEnd end = InChild([&] {
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const std::string step = dir.file("step");
            for (bool small = true; !stop; small = !small) {
                ::link(dir.file(small ? "small" : "huge").c_str(), step.c_str());
                ::rename(step.c_str(), path.c_str());
            }
        });
        int wrong = 0;
        for (int i = 0; i < 3000; ++i) {
            const Result<std::string> read = NativeSystem().ReadWholeFile(path, 1 << 20);
            if (read ? read.value() != "hello"
                     : read.reason().rfind("it is larger than 1 MiB", 0) != 0
                           && read.reason() != "No such file or directory")
                ++wrong;
        }
        stop = true;
        swapper.join();
        return wrong == 0 ? 0 : 1;
    });
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
}

TEST(ReadWholeFile, RefusesWhatIsNotARegularFileWithoutWaitingForIt)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero").c_str()), 0);
    ASSERT_EQ(::symlink("fifo", dir.file("link to fifo").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("directory").c_str(), 0700), 0);
    struct Case {
        std::string path;
        std::string reason;
    } const cases[] = {
        {dir.file("fifo"), "it is a named pipe (FIFO), not a regular file"},
        {dir.file("link to fifo"), "it is a named pipe (FIFO), not a regular file"},
        {dir.file("zero"), "it is a character device, not a regular file"},
        {dir.file("directory"), "it is a directory, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // In a child: a read that waits for a writer, or reads /dev/zero for
        // ever, ends there by its alarm instead of hanging the tests.
        const ChildEnd end = InChild(
            [&] {
                const Result<std::string> read = NativeSystem().ReadWholeFile(c.path, 1 << 20);
                return read.ok() ? 1 : read.reason() == c.reason ? 0 : 2;
            },
            5);
        EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
    }
}
#endif

TEST(ReadWholeFile, ReadsUpToTheLimitAndNoMore)
{
    TempDir dir;
    const std::size_t limit = 1 << 20;
    WriteBytes(dir.file("at"), std::string(limit, 'a'));
    WriteBytes(dir.file("over"), std::string(limit + 1, 'a'));
    const Result<std::string> at = NativeSystem().ReadWholeFile(dir.file("at"), limit);
    ASSERT_TRUE(at.ok()) << at.reason();
    EXPECT_EQ(at.value().size(), limit);
    const Result<std::string> over = NativeSystem().ReadWholeFile(dir.file("over"), limit);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.reason(), "it is larger than 1 MiB (1048577 bytes)");
}

}  // namespace
}  // namespace orvane::platform
