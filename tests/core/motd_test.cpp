/*
 * Runs SaveMotd, OpenMotd and MotdPath against real files in temporary directories. SaveMotd adds
 * one CR LF to the text, stores one byte per character and returns a message when it fails;
 * OpenMotd turns the bytes back into UTF-8 or gives a message. Open keeps the line end that Save
 * added, so text grows with every round trip. The path tests steer MotdPath through WINEPREFIX and
 * HOME, which belong to the whole process, so ScopedVariable puts the old values back after each
 * use.
 */
#include "motd_file.h"

#include "build_settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include "child_process.h"

#include <sys/stat.h>
#endif

namespace orvane::motd {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

class MotdFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Just a name at first: no file exists until a test writes one.
    std::string path = dir.file("motd");
    const platform::System& system = platform::NativeSystem();
};

TEST_F(MotdFileTest, SaveWritesTheTextAndOneLineEnd)
{
    // An empty optional means the save succeeded.
    ASSERT_FALSE(SaveMotd(path, "Welcome to the \"Den\"\r\nNo camping", system));
    EXPECT_EQ(ReadBytes(path), "Welcome to the \"Den\"\r\nNo camping\r\n");
    ASSERT_FALSE(SaveMotd(path, "", system));
    EXPECT_EQ(ReadBytes(path), "\r\n");
}

TEST_F(MotdFileTest, EachSaveAndOpenCycleAddsOneLineEnd)
{
    std::string text = "hi";
    for (const char* expected : {"hi\r\n", "hi\r\n\r\n", "hi\r\n\r\n\r\n"}) {
        ASSERT_FALSE(SaveMotd(path, text, system));
        const OpenedMotd opened = OpenMotd(path, system);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened.text, expected);
        // The opened text is what gets saved next, so "hi" gains a second CR LF in round two and a
        // third in round three.
        text = opened.text;
    }
}

TEST_F(MotdFileTest, OpenReadsEveryByteAsOneCharacter)
{
    WriteBytes(path, "");
    EXPECT_EQ(OpenMotd(path, system).text, "");
    // Byte 0xE9 becomes U+00E9 and byte 0x80 the euro sign U+20AC, as in Windows-1252; in UTF-8
    // they take two and three bytes.
    WriteBytes(path, "Caf\xE9 \x80\r\n");
    EXPECT_EQ(OpenMotd(path, system).text, "Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

TEST_F(MotdFileTest, FailuresNameTheFileAndTheReason)
{
    const OpenedMotd missing = OpenMotd(dir.file("none"), system);
    ASSERT_TRUE(missing.message);
    // rfind with position 0 tests for a prefix. The reason after the colon comes from the system,
    // so its wording is left open.
    EXPECT_EQ(missing.message->rfind("Could not open '" + dir.file("none") + "': ", 0), 0u) << *missing.message;

    WriteBytes(dir.file("file"), "x");
    // A path that goes through a regular file as if it were a directory fails for every user, root
    // included, which permission bits would not ensure.
    const std::string blocked = dir.file("file") + platform::PathSeparator + "motd";
    const std::optional<std::string> unwritable = SaveMotd(blocked, "text", system);
    ASSERT_TRUE(unwritable);
    EXPECT_NE(unwritable->find("'" + blocked + "'"), std::string::npos);
}

TEST_F(MotdFileTest, AnUnencodableCharacterKeepsTheOldFile)
{
    WriteBytes(path, "old\r\n");
    const std::optional<std::string> outcome = SaveMotd(path, "line one\r\n\xF0\x9F\x8E\xAE", system);
    ASSERT_TRUE(outcome);
    EXPECT_NE(outcome->find("line 2 holds the character U+1F3AE"), std::string::npos) << *outcome;
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST_F(MotdFileTest, OpenRefusesAFileTooLargeForAMessageOfTheDay)
{
    // The limit itself is allowed: 4194304 bytes open in full, and one byte more is refused, not
    // cut short.
    WriteBytes(path, std::string(MaxMotdBytes, 'm'));
    const OpenedMotd atLimit = OpenMotd(path, system);
    ASSERT_TRUE(atLimit) << *atLimit.message;
    EXPECT_EQ(atLimit.text.size(), MaxMotdBytes);

    WriteBytes(path, std::string(MaxMotdBytes + 1, 'm'));
    const OpenedMotd over = OpenMotd(path, system);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.message, "Could not open '" + path + "': it is larger than 4 MiB (4194305 bytes).");
}

#ifndef _WIN32
TEST_F(MotdFileTest, OpenRefusesANamedPipeWithoutWaitingForAWriter)
{
    // No process holds the write end, so an ordinary blocking open for reading would wait without
    // end.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // In a child, so that an Open that waits ends by its alarm.
    const testing::ChildEnd end = testing::InChild(
        [&] {
            const OpenedMotd opened = OpenMotd(path, system);
            return opened.message == "Could not open '" + path + "': it is a named pipe (FIFO), not a regular file."
                       ? 0
                       : 1;
        },
        5);
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
}
#endif

// Sets an environment variable for one test, and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        // Copied into a string because the pointer from getenv may become invalid once the
        // variable is changed. If there was no variable, old_ stays empty and the destructor
        // unsets it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value)
    {
#ifdef _WIN32
        // On Windows an empty value removes the variable, so unset and empty cannot be told apart
        // there.
        _putenv_s(name_, value ? value->c_str() : "");
#else
        // Here unset and set but empty differ, and the Wine prefix cases below use both.
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
#endif
    }

    // Not copied, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

bool MotdPathConfigured() { return !std::string(ORVANE_MOTD_PATH).empty(); }

#ifdef _WIN32
TEST(MotdPath, IsTheFileWindowsProgramsKnowAsCMotd)
{
    if (MotdPathConfigured())
        GTEST_SKIP() << "this build names its own file";
    // Set to another place to show that on Windows the variable has no influence on the path.
    const ScopedVariable prefix("WINEPREFIX", "C:\\elsewhere");
    EXPECT_EQ(MotdPath(), "C:\\motd");
}
#else
// The file Windows programs under Wine know as C:\motd: drive_c/motd of the
// prefix WINEPREFIX names, else of the default prefix.
TEST(MotdPath, IsCMotdOfTheWinePrefix)
{
    if (MotdPathConfigured())
        GTEST_SKIP() << "this build names its own file";
    // An empty WINEPREFIX counts as unset, slashes at its end are dropped, and a HOME of "/" gives
    // "/.wine", not "//.wine".
    struct Case {
        std::optional<std::string> winePrefix;
        std::string home;
        std::string prefix;  // the file is prefix + "/drive_c/motd"
    } const cases[] = {
        {std::nullopt, "/home/op", "/home/op/.wine"},         {"", "/home/op", "/home/op/.wine"},
        {"/srv/orvane/wine", "/home/op", "/srv/orvane/wine"}, {"/srv/orvane/wine//", "/home/op", "/srv/orvane/wine"},
        {std::nullopt, "/home/op/", "/home/op/.wine"},        {std::nullopt, "/", "/.wine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.winePrefix ? *c.winePrefix : "(unset)") + ", " + c.home);
        const ScopedVariable prefix("WINEPREFIX", c.winePrefix);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(MotdPath(), c.prefix + "/drive_c/motd");
        // WinePrefixOf undoes MotdPath by taking "/drive_c/motd" off the end again.
        EXPECT_EQ(WinePrefixOf(MotdPath()), c.prefix);
    }
    EXPECT_EQ(WinePrefixOf("/srv/motd"), std::nullopt);
    // The folder's whole name must be drive_c; a name that merely ends in it does not count.
    EXPECT_EQ(WinePrefixOf("/srv/not_drive_c/motd"), std::nullopt);
}

// Without the prefix there is no C: drive for the file to be on: Save and
// Open say so in an operator's words and make nothing.
TEST(MotdPath, AMissingWinePrefixIsExplainedAndNothingIsMade)
{
    if (MotdPathConfigured())
        GTEST_SKIP() << "this build names its own file";
    TempDir home;
    struct Case {
        const char* what;
        std::optional<std::string> winePrefix;
        std::string prefix;  // the one looked for
        std::string which;
        bool prefixExists;  // but without drive_c
    } const cases[] = {
        {"WINEPREFIX names none", home.file("server-prefix"), home.file("server-prefix"),
         " (the prefix WINEPREFIX names)", false},
        {"the default prefix is missing", std::nullopt, home.file(".wine"),
         " (Wine's default prefix, as WINEPREFIX is not set)", false},
        {"a folder without drive_c", home.file("half"), home.file("half"), " (the prefix WINEPREFIX names)", true},
    };
    const ScopedVariable homeVariable("HOME", home.str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prefixExists)
            std::filesystem::create_directory(c.prefix);
        const ScopedVariable prefix("WINEPREFIX", c.winePrefix);
        // Asked for after both variables are set, since the path follows from their values at the
        // time of the call.
        const std::string path = MotdPath();
        const std::string explanation
            = "C:\\motd lives in a Wine prefix, the folder where Wine keeps drive C: for Windows programs, and none "
              "exists at '"
              + c.prefix + "'" + c.which
              + ": it has no drive_c folder. Run the server under Wine once to create the prefix, or set WINEPREFIX "
                "to the prefix it uses";

        const std::optional<std::string> saved = SaveMotd(path, "Welcome", platform::NativeSystem());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved, "Could not write '" + path + "': " + explanation + ".\nNothing was written.");
        const OpenedMotd opened = OpenMotd(path, platform::NativeSystem());
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.message, "Could not open '" + path + "': " + explanation + ".");
        // Neither call may create the prefix, nor add drive_c to one that exists without it.
        EXPECT_EQ(std::filesystem::exists(c.prefix), c.prefixExists);
        EXPECT_FALSE(std::filesystem::exists(c.prefix + "/drive_c"));
    }
}

TEST(MotdPath, AnExistingPrefixGetsTheFile)
{
    if (MotdPathConfigured())
        GTEST_SKIP() << "this build names its own file";
    TempDir prefix;
    // A drive_c folder is enough to make the directory count as a prefix; Wine itself is not
    // needed for this test.
    std::filesystem::create_directory(prefix.path() / "drive_c");
    const ScopedVariable variable("WINEPREFIX", prefix.str());
    ASSERT_FALSE(SaveMotd(MotdPath(), "Welcome", platform::NativeSystem()));
    EXPECT_EQ(ReadBytes(prefix.file("drive_c/motd")), "Welcome\r\n");
}
#endif

}  // namespace
}  // namespace orvane::motd
