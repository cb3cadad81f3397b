// Replacing and reading files through the wide file API, on Wine's file system.
#include "host_link.h"
#include "motd_file.h"
#include "platform.h"
#include "temp_dir.h"
#include "wide.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

namespace orvane::platform {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::Wide;
using orvane::testing::WriteBytes;

std::set<std::string> Names(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// What the system says to a user: no line break or period of its own at the end.
template <typename T>
void ExpectReason(const Result<T>& status)
{
    EXPECT_FALSE(status.ok());
    ASSERT_FALSE(status.reason().empty());
    EXPECT_EQ(status.reason().find_first_of("\r\n"), std::string::npos) << status.reason();
    EXPECT_NE(status.reason().back(), '.') << status.reason();
}

TEST(ReplaceWholeFile, ReplacesALongerFileWhole)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "a much longer old script\r\nwith a second line\r\n");

    const Status status = NativeSystem().ReplaceWholeFile(path, "new\r\n");
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(Names(dir), std::set<std::string>{"Init.TXT"});
}

TEST(ReplaceWholeFile, CreatesAMissingFileAndKeepsEveryByte)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));

    ASSERT_TRUE(NativeSystem().ReplaceWholeFile(path, bytes).ok());
    const Result<std::string> read = NativeSystem().ReadWholeFile(path, 1 << 20);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), bytes);
}

// UTF-8 names reach the file system as the characters they spell.
TEST(ReplaceWholeFile, NamesOutsideAsciiAreTheCharactersTheySpell)
{
    TempDir dir;
    const std::string path = dir.str() + "\\R\xC3\xA9sum\xC3\xA9 \xE4\xB8\xAD.txt";  // "Résumé 中.txt"

    ASSERT_TRUE(NativeSystem().ReplaceWholeFile(path, "text").ok());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / (L"R\u00E9sum\u00E9 \u4E2D.txt")));
    const Result<std::string> read = NativeSystem().ReadWholeFile(path, 1 << 20);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), "text");
}

TEST(ReplaceWholeFile, FailsWithAReasonWhereTheDirectoryIsAFile)
{
    TempDir dir;
    WriteBytes(dir.file("plain"), "x");

    const Status status = NativeSystem().ReplaceWholeFile(dir.file("plain") + "\\Init.TXT", "script");
    ExpectReason(status);
    EXPECT_EQ(Names(dir), std::set<std::string>{"plain"});
    EXPECT_EQ(ReadBytes(dir.file("plain")), "x");
}

// The new bytes are written, but cannot take the place of a file that a
// program holds open without letting it be deleted.
TEST(ReplaceWholeFile, AFailedReplacementLeavesTheOldFileAsItWas)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old\r\n");
    const HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    ExpectReason(NativeSystem().ReplaceWholeFile(path, "new script\r\n"));

    ::CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(Names(dir), std::set<std::string>{"Init.TXT"});
}

// A save killed once its temporary file was made leaves that one file,
// which the next save of the same file removes.
TEST(ReplaceWholeFile, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    WriteBytes(dir.file(".Init.TXT.saving"), "Sv_rcon_password \"secret\"");

    const Status status = NativeSystem().ReplaceWholeFile(path, "new");
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(Names(dir), std::set<std::string>{"Init.TXT"});
    EXPECT_EQ(::GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A file in a drive's root is said to be in "X:\", as the operator knows the
// drive, not in "X:", which names the drive's current directory.
TEST(ReplaceWholeFile, TheRootOfADriveIsNamedWithItsSeparator)
{
    const DWORD drives = ::GetLogicalDrives();
    char letter = 'Z';
    while (letter > 'D' && (drives & (1u << (letter - 'A'))))
        --letter;
    if (letter == 'D')
        GTEST_SKIP() << "every drive letter is in use";
    const std::string root = std::string(1, letter) + ":\\";
    const Status status = NativeSystem().ReplaceWholeFile(root + "motd", "text");
    EXPECT_EQ(status.reason(), "the directory '" + root + "' does not exist");
}

// Through a link the file it leads to is replaced, in its own directory, and
// the link stays; a loop of links changes nothing.
TEST(ReplaceWholeFile, WritesThroughALinkOfTheHost)
{
    TempDir dir;
    TempDir elsewhere;
    const std::optional<std::string> here = orvane::testing::HostPath(dir.path().wstring());
    const std::optional<std::string> there = orvane::testing::HostPath(elsewhere.path().wstring());
    if (!here || !there)
        GTEST_SKIP() << "not under Wine";
    WriteBytes(elsewhere.file("real"), "the old text, longer than the new");
    ASSERT_TRUE(orvane::testing::MakeHostLink(*there + "/real", *here + "/Init.TXT"));
    ASSERT_TRUE(orvane::testing::MakeHostLink("loop", *here + "/loop"));

    const Status status = NativeSystem().ReplaceWholeFile(dir.file("Init.TXT"), "new");
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(ReadBytes(elsewhere.file("real")), "new");
    EXPECT_EQ(orvane::testing::ReadHostLink(*here + "/Init.TXT"), *there + "/real");
    EXPECT_EQ(Names(elsewhere), std::set<std::string>{"real"});

    const Status loop = NativeSystem().ReplaceWholeFile(dir.file("loop"), "new");
    ExpectReason(loop);
    EXPECT_EQ(loop.reason().rfind("it is a link that leads round in a loop of links", 0), 0u) << loop.reason();
    EXPECT_EQ(orvane::testing::ReadHostLink(*here + "/loop"), "loop");
    // Wine lists no entry it cannot follow: the loop is not among the names.
    EXPECT_EQ(Names(dir), std::set<std::string>{"Init.TXT"});
}

// A device is not a file to replace or to read whole.
TEST(ReplaceWholeFile, RefusesDevicesAndDirectories)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    const Status device = NativeSystem().ReplaceWholeFile("NUL", "text");
    ExpectReason(device);
    EXPECT_EQ(device.reason(), "it is a device, not a regular file");
    const Status folder = NativeSystem().ReplaceWholeFile(dir.file("folder"), "text");
    EXPECT_EQ(folder.reason(), "it is a directory, not a regular file");
    EXPECT_EQ(Names(dir), std::set<std::string>{"folder"});

    const Result<std::string> read = NativeSystem().ReadWholeFile("NUL", 1 << 20);
    EXPECT_EQ(read.reason(), "it is a pipe or a device, not a regular file");
}

// A directory is said to be one, as on Linux, not "access denied".
TEST(ReadWholeFile, ADirectoryIsSaidToBeOne)
{
    TempDir dir;
    EXPECT_EQ(NativeSystem().ReadWholeFile(dir.str(), 1 << 20).reason(), "it is a directory, not a regular file");
}

TEST(ReadWholeFile, FailsWithAReason)
{
    TempDir dir;
    const std::string cases[] = {dir.file("missing.txt"), dir.str()};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        ExpectReason(NativeSystem().ReadWholeFile(path, 1 << 20));
    }
}

}  // namespace
}  // namespace orvane::platform
