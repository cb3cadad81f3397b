#include "init_file.h"

#include "temp_dir.h"
#include "test_system.h"

#include <gtest/gtest.h>

namespace orvane::script {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::TestSystem;
using orvane::testing::WriteBytes;

class SaveInitFileTest : public ::testing::Test {
protected:
    std::string initFile() const { return dir.str() + platform::PathSeparator + "Init.TXT"; }

    SaveOutcome save(InitScript script, YesNoChoice start = YesNoChoice::None)
    {
        return SaveInitFile(std::move(script), start, system, 0x1234);
    }

    TempDir dir;
    TestSystem system{dir.str()};
};

TEST_F(SaveInitFileTest, PathIsTheExecutableDirectoryAndTheName)
{
    EXPECT_EQ(InitFilePath(system).value(), initFile());
}

TEST_F(SaveInitFileTest, WritesTheScriptAndHandsTheFileToTheShellWithItsOwner)
{
    const std::string script = "Sv_name \"x\"\r\nsv_maxplayers 16";
    const SaveOutcome outcome = save(script);
    EXPECT_EQ(outcome.script, script);
    EXPECT_EQ(outcome.path, initFile());
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.opened);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(ReadBytes(initFile()), script);
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.calls[0].path, initFile());
    EXPECT_EQ(system.calls[0].owner, 0x1234u);
}

TEST_F(SaveInitFileTest, TheStartQuestionDecidesTheFinalLine)
{
    struct Case {
        YesNoChoice start;
        std::string script;
        std::string expected;
    } const cases[] = {
        {YesNoChoice::None, "", ""},
        {YesNoChoice::No, "", ""},
        {YesNoChoice::Yes, "", "\r\nsv_mapcycle_begin"},
        {YesNoChoice::No, "a\r\nb", "a\r\nb"},
        {YesNoChoice::Yes, "a\r\nb", "a\r\nb\r\nsv_mapcycle_begin"},
    };
    for (const Case& c : cases) {
        const SaveOutcome outcome = save(c.script, c.start);
        EXPECT_EQ(outcome.script, c.expected);
        EXPECT_EQ(ReadBytes(initFile()), c.expected);
        EXPECT_TRUE(outcome.opened);
    }
    EXPECT_EQ(system.calls.size(), std::size(cases));
}

TEST_F(SaveInitFileTest, EmptyScriptWithYesIsNineteenBytes)
{
    save("", YesNoChoice::Yes);
    EXPECT_EQ(ReadBytes(initFile()).size(), 19u);
}

TEST_F(SaveInitFileTest, SavingTwiceWithYesAddsTheFinalLineTwice)
{
    const SaveOutcome first = save("x", YesNoChoice::Yes);
    const SaveOutcome second = save(first.script, YesNoChoice::Yes);
    EXPECT_EQ(second.script, "x\r\nsv_mapcycle_begin\r\nsv_mapcycle_begin");
    EXPECT_EQ(ReadBytes(initFile()), second.script);
}

TEST_F(SaveInitFileTest, AnOlderLongerFileLeavesNoTail)
{
    WriteBytes(initFile(), std::string(5000, 'z'));
    save("short");
    EXPECT_EQ(ReadBytes(initFile()), "short");
}

TEST_F(SaveInitFileTest, CharactersOfTheCodePageAreWrittenAsSingleBytes)
{
    save("Sv_name \"Caf\xC3\xA9 \xE2\x82\xAC\"");  // é and €
    EXPECT_EQ(ReadBytes(initFile()), "Sv_name \"Caf\xE9 \x80\"");
}

TEST_F(SaveInitFileTest, ShellFailureIsReportedButTheFileStaysWritten)
{
    for (const int answer : {0, 2, 31, 32}) {
        system.shellAnswer = answer;
        const SaveOutcome outcome = save("x", YesNoChoice::Yes);
        EXPECT_TRUE(outcome.written);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.message, "Failed to start '" + initFile() + "'") << answer;
        EXPECT_EQ(outcome.script, "x\r\nsv_mapcycle_begin");
        EXPECT_EQ(ReadBytes(initFile()), outcome.script);
    }
    system.shellAnswer = 33;
    EXPECT_FALSE(save("x").message);
}

TEST_F(SaveInitFileTest, AnUnwritableDirectoryIsReportedAndNothingIsOpened)
{
    // A directory path that is a regular file: no permission can make this
    // writable, not even for root.
    const std::string notADirectory = dir.file("plain-file");
    WriteBytes(notADirectory, "x");
    TestSystem blocked(notADirectory);
    const SaveOutcome outcome = SaveInitFile("x", YesNoChoice::Yes, blocked, 0);
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.opened);
    EXPECT_TRUE(blocked.calls.empty());
    EXPECT_EQ(outcome.script, "x\r\nsv_mapcycle_begin");
    ASSERT_TRUE(outcome.message);
    const std::string path = notADirectory + platform::PathSeparator + "Init.TXT";
    EXPECT_EQ(outcome.message->rfind("Could not write '" + path + "': ", 0), 0u) << *outcome.message;
    EXPECT_GT(outcome.message->size(), ("Could not write '" + path + "': .").size()) << "the system's reason is missing";
}

TEST_F(SaveInitFileTest, ACharacterOutsideTheCodePageWritesNothingAndNamesIt)
{
    WriteBytes(initFile(), "previous");
    const SaveOutcome outcome = save("Sv_name \"ok\"\r\nSv_password \"\"\r\nSv_rcon_password \"\xE4\xB8\xAD\"");
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_EQ(ReadBytes(initFile()), "previous");
    ASSERT_TRUE(outcome.message);
    EXPECT_NE(outcome.message->find("'" + initFile() + "'"), std::string::npos);
    EXPECT_NE(outcome.message->find("line 3 holds the character U+4E2D"), std::string::npos) << *outcome.message;
}

}  // namespace
}  // namespace orvane::script
