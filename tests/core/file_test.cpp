#include "platform.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include "child_process.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvane::platform {
namespace {

using orvane::testing::ReadBytes;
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

TEST(ReplaceWholeFile, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "the old script");
    const ChildEnd end = InChild([&] {
        PrepareProcess();
        LimitFileSize(4096);
        const Status status = NativeSystem().ReplaceWholeFile(path, std::string(100000, 'n'));
        return status.ok() ? 1 : status.reason() == "File too large" ? 0 : 2;
    });
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
    EXPECT_EQ(ReadBytes(path), "the old script");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Whatever ends the process while it writes, no half-written temporary file
// is left beside the old one: here the file-size signal at its default.
TEST(ReplaceWholeFile, AProcessEndedWhileWritingLeavesNothingBehind)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "the old script");
    const ChildEnd end = InChild([&] {
        LimitFileSize(4096);
        return NativeSystem().ReplaceWholeFile(path, std::string(100000, 'n')).ok() ? 1 : 2;
    });
    EXPECT_EQ(end.signal, SIGXFSZ);
    EXPECT_EQ(ReadBytes(path), "the old script");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReplaceWholeFile, AReadOnlyDirectoryRefusesAnOrdinaryUser)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
    // Root writes anywhere, so the attempt is made as an unprivileged user.
    const ChildEnd end = InChild([&] {
        if (!BecomeUnprivileged())
            return 3;
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        return status.ok() ? 1
               : status.reason() == "the directory '" + dir.str() + "' cannot be written to (Permission denied)" ? 0
                                                                                                             : 2;
    });
    ::chmod(dir.str().c_str(), 0755);
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code;
    EXPECT_EQ(ReadBytes(path), "old");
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
    TempDir dir;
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
