#include "motd_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace orvane::motd {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

class MotdFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("motd");
    const platform::System& system = platform::NativeSystem();
};

TEST_F(MotdFileTest, SaveWritesTheTextAndOneLineEnd)
{
    ASSERT_TRUE(SaveMotd(path, "Welcome to the \"Den\"\r\nNo camping", system));
    EXPECT_EQ(ReadBytes(path), "Welcome to the \"Den\"\r\nNo camping\r\n");
    ASSERT_TRUE(SaveMotd(path, "", system));
    EXPECT_EQ(ReadBytes(path), "\r\n");
}

TEST_F(MotdFileTest, EachSaveAndOpenCycleAddsOneLineEnd)
{
    std::string text = "hi";
    for (const char* expected : {"hi\r\n", "hi\r\n\r\n", "hi\r\n\r\n\r\n"}) {
        ASSERT_TRUE(SaveMotd(path, text, system));
        const Result<std::string> opened = OpenMotd(path, system);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened.value(), expected);
        text = opened.value();
    }
}

TEST_F(MotdFileTest, OpenReadsEveryByteAsOneCharacter)
{
    WriteBytes(path, "");
    EXPECT_EQ(OpenMotd(path, system).value(), "");
    WriteBytes(path, "Caf\xE9 \x80\r\n");
    EXPECT_EQ(OpenMotd(path, system).value(), "Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

TEST_F(MotdFileTest, FailuresNameTheFileAndTheReason)
{
    const Result<std::string> missing = OpenMotd(dir.file("none"), system);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.reason().rfind("Could not open '" + dir.file("none") + "': ", 0), 0u) << missing.reason();

    WriteBytes(dir.file("file"), "x");
    const std::string blocked = dir.file("file") + platform::PathSeparator + "motd";
    const Status unwritable = SaveMotd(blocked, "text", system);
    ASSERT_FALSE(unwritable);
    EXPECT_NE(unwritable.reason().find("'" + blocked + "'"), std::string::npos);
}

TEST_F(MotdFileTest, AnUnencodableCharacterKeepsTheOldFile)
{
    WriteBytes(path, "old\r\n");
    const Status outcome = SaveMotd(path, "line one\r\n\xF0\x9F\x8E\xAE", system);
    ASSERT_FALSE(outcome);
    EXPECT_NE(outcome.reason().find("line 2 holds the character U+1F3AE"), std::string::npos) << outcome.reason();
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST(MotdPath, IsTheFileWindowsProgramsKnowAsCMotd)
{
#ifdef _WIN32
    EXPECT_EQ(MotdPath(), "C:\\motd");
#else
    const std::string path = MotdPath();
    const std::string suffix = "/.wine/drive_c/motd";
    ASSERT_GE(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
#endif
}

}  // namespace
}  // namespace orvane::motd
