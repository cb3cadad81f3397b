#include "platform.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
// Runs check() in a child process and returns its exit code, so that process
// limits and identities can change without touching the test runner.
template <typename Check>
int InChild(Check check)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(check());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ReplaceWholeFile, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "the old script");
    // A file size limit makes the write fail part of the way through, as a
    // full disk would.
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Status status = NativeSystem().ReplaceWholeFile(path, std::string(100000, 'n'));
        return status.ok() ? 1 : status.reason().empty() ? 2 : 0;
    });
    EXPECT_EQ(code, 0);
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
    const int code = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 3;
        const Status status = NativeSystem().ReplaceWholeFile(path, "new");
        return status.ok() ? 1
               : status.reason() == "the directory '" + dir.str() + "' cannot be written to (Permission denied)" ? 0
                                                                                                             : 2;
    });
    ::chmod(dir.str().c_str(), 0755);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST(ReplaceWholeFile, KeepsTheModeOfTheFileItReplaces)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(NativeSystem().ReplaceWholeFile(path, "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace orvane::platform
