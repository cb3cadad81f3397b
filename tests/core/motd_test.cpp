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
    ASSERT_TRUE(SaveMotd(path, "Welcome to the \"Den\"\r\nNo camping", system).saved);
    EXPECT_EQ(ReadBytes(path), "Welcome to the \"Den\"\r\nNo camping\r\n");
    ASSERT_TRUE(SaveMotd(path, "", system).saved);
    EXPECT_EQ(ReadBytes(path), "\r\n");
}

TEST_F(MotdFileTest, EachSaveAndOpenCycleAddsOneLineEnd)
{
    std::string text = "hi";
    for (const char* expected : {"hi\r\n", "hi\r\n\r\n", "hi\r\n\r\n\r\n"}) {
        ASSERT_TRUE(SaveMotd(path, text, system).saved);
        const OpenOutcome opened = OpenMotd(path, system);
        ASSERT_TRUE(opened.text);
        EXPECT_EQ(*opened.text, expected);
        text = *opened.text;
    }
}

TEST_F(MotdFileTest, OpenReadsEveryByteAsOneCharacter)
{
    WriteBytes(path, "");
    EXPECT_EQ(OpenMotd(path, system).text, "");
    WriteBytes(path, "Caf\xE9 \x80\r\n");
    EXPECT_EQ(OpenMotd(path, system).text, "Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

TEST_F(MotdFileTest, FailuresNameTheFileAndTheReason)
{
    const OpenOutcome missing = OpenMotd(dir.file("none"), system);
    EXPECT_FALSE(missing.text);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->rfind("Could not open '" + dir.file("none") + "': ", 0), 0u) << *missing.error;

    WriteBytes(dir.file("file"), "x");
    const std::string blocked = dir.file("file") + platform::PathSeparator + "motd";
    const SaveOutcome unwritable = SaveMotd(blocked, "text", system);
    EXPECT_FALSE(unwritable.saved);
    ASSERT_TRUE(unwritable.error);
    EXPECT_NE(unwritable.error->find("'" + blocked + "'"), std::string::npos);
}

TEST_F(MotdFileTest, AnUnencodableCharacterKeepsTheOldFile)
{
    WriteBytes(path, "old\r\n");
    const SaveOutcome outcome = SaveMotd(path, "line one\r\n\xF0\x9F\x8E\xAE", system);
    EXPECT_FALSE(outcome.saved);
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.error->find("line 2 holds the character U+1F3AE"), std::string::npos) << *outcome.error;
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
