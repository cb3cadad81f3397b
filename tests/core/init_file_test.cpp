/*
 * Checks SaveInitFile against real files in temporary directories, comparing the bytes left on
 * disk, the returned outcome and the exact message for the operator. Most tests go through a
 * fixture whose temporary directory stands in for the program's own directory, so the target is
 * Init.TXT inside it. Long scripts come from a callback that hands over pieces, and the last tests
 * run a separate program from a descriptor and read what it prints. On POSIX systems, work that
 * changes limits, user or working directory happens in a child process, which reports back by exit
 * code so the test runner itself stays unchanged.
 */
#include "init_file.h"

#include "temp_dir.h"
#include "test_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include "child_process.h"

#include <climits>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvane::script {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::TestSystem;
using orvane::testing::WriteBytes;

class SaveInitFileTest : public ::testing::Test {
protected:
    std::string initFile() const { return dir.str() + platform::PathSeparator + "Init.TXT"; }

    // Takes the script by value, so a caller's own string survives the move below and can still be
    // compared with the file afterwards.
    SaveOutcome save(InitScript script, YesNoChoice start = YesNoChoice::None)
    {
        return SaveInitFile(std::move(script), start, system);
    }

    // Reached by the unprivileged child of the messages' test.
    TempDir dir{orvane::testing::TempBaseOtherUsersReach()};
    // Built from dir, so it has to stay declared after it: members are constructed in the order of
    // declaration.
    TestSystem system{dir.str()};
};

TEST_F(SaveInitFileTest, PathIsTheExecutableDirectoryAndTheName)
{
    EXPECT_EQ(InitFilePath(system).value(), initFile());
}

TEST_F(SaveInitFileTest, WritesTheScript)
{
    // There is no line end after the last line, and the file must not gain one.
    const std::string script = "Sv_name \"x\"\r\nsv_maxplayers 16";
    const SaveOutcome outcome = save(script);
    EXPECT_EQ(outcome.added, "");
    EXPECT_EQ(outcome.path, initFile());
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(ReadBytes(initFile()), script);
}

// Only Yes adds a line, and it comes with its own CR LF in front. An empty script therefore
// becomes an empty line followed by the command.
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
        // The outcome returns just the appended text, not the whole script, so a caller can bring
        // its own copy level with the file by appending it.
        EXPECT_EQ(c.script + outcome.added, c.expected);
        EXPECT_EQ(ReadBytes(initFile()), c.expected);
        EXPECT_TRUE(outcome.written);
    }
}

TEST_F(SaveInitFileTest, EmptyScriptWithYesIsNineteenBytes)
{
    save("", YesNoChoice::Yes);
    // CR and LF are 2 bytes and sv_mapcycle_begin is 17, which makes 19 with nothing after it.
    EXPECT_EQ(ReadBytes(initFile()).size(), 19u);
}

TEST_F(SaveInitFileTest, SavingTwiceWithYesAddsTheFinalLineTwice)
{
    const SaveOutcome first = save("x", YesNoChoice::Yes);
    // The second script is what the caller holds after the first save. The save does not look for
    // a final line that is already there, so another one follows it.
    const SaveOutcome second = save("x" + first.added, YesNoChoice::Yes);
    EXPECT_EQ(second.added, "\r\nsv_mapcycle_begin");
    EXPECT_EQ(ReadBytes(initFile()), "x\r\nsv_mapcycle_begin\r\nsv_mapcycle_begin");
}

TEST_F(SaveInitFileTest, AnOlderLongerFileLeavesNoTail)
{
    // 5000 bytes against the 5 of the new script: writing over the start of the old file without
    // cutting it would leave 4995 of them behind.
    WriteBytes(initFile(), std::string(5000, 'z'));
    save("short");
    EXPECT_EQ(ReadBytes(initFile()), "short");
}

TEST_F(SaveInitFileTest, CharactersOfTheCodePageAreWrittenAsSingleBytes)
{
    // The script arrives as UTF-8 and is stored as Windows-1252, so the two bytes C3 A9 become E9
    // and the three bytes E2 82 AC become 80.
    save("Sv_name \"Caf\xC3\xA9 \xE2\x82\xAC\"");  // é and €
    EXPECT_EQ(ReadBytes(initFile()), "Sv_name \"Caf\xE9 \x80\"");
}

TEST_F(SaveInitFileTest, AShellAnswerOf32OrLessFailedToStart)
{
    // The Windows shell's open call answers with a number above 32 on success, so 32 is the last
    // failure and 33 the first success. Success gives no message at all.
    for (const int answer : {0, 2, 31, 32})
        EXPECT_EQ(OpenVerdictMessage(initFile(), answer), "Failed to start '" + initFile() + "'") << answer;
    for (const int answer : {33, 42})
        EXPECT_EQ(OpenVerdictMessage(initFile(), answer), std::nullopt) << answer;
}

TEST_F(SaveInitFileTest, AnUnwritableDirectoryIsReported)
{
    // A directory path that is a regular file: no permission can make this
    // writable, not even for root.
    const std::string notADirectory = dir.file("plain-file");
    WriteBytes(notADirectory, "x");
    TestSystem blocked(notADirectory);
    const SaveOutcome outcome = SaveInitFile("x", YesNoChoice::Yes, blocked);
    EXPECT_FALSE(outcome.written);
    // The added line is reported even when the write fails: it tells what was joined to the
    // script, not what reached the disk. Callers must look at written for that.
    EXPECT_EQ(outcome.added, "\r\nsv_mapcycle_begin");
    ASSERT_TRUE(outcome.message);
    const std::string path = notADirectory + platform::PathSeparator + "Init.TXT";
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // message starts with the text.
    EXPECT_EQ(outcome.message->rfind("Could not write '" + path + "': ", 0), 0u) << *outcome.message;
    // The reason's wording belongs to the system, so only its presence is tested: the message must
    // be longer than the fixed text with a bare full stop.
    EXPECT_GT(outcome.message->size(), ("Could not write '" + path + "': .").size())
        << "the system's reason is missing";
}

TEST_F(SaveInitFileTest, ACharacterOutsideTheCodePageWritesNothingAndNamesIt)
{
    WriteBytes(initFile(), "previous");
    const SaveOutcome outcome = save("Sv_name \"ok\"\r\nSv_password \"\"\r\nSv_rcon_password \"\xE4\xB8\xAD\"");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(ReadBytes(initFile()), "previous");
    ASSERT_TRUE(outcome.message);
    EXPECT_NE(outcome.message->find("'" + initFile() + "'"), std::string::npos);
    EXPECT_NE(outcome.message->find("line 3 holds the character U+4E2D"), std::string::npos) << *outcome.message;
}

// A directory name that is not UTF-8 is shown byte for byte, not with
// replacement characters, both where a save fails and where the opener does.
TEST_F(SaveInitFileTest, APathThatIsNotUtf8IsShownByteForByte)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: every one is valid text";
#else
    // E9 opens a three-byte sequence in UTF-8, and with nothing after it the name is not valid
    // text.
    const std::string latin1 = dir.file("caf\xE9");
    ASSERT_TRUE(std::filesystem::create_directory(latin1));
    TestSystem there(latin1);
    // In the message the one byte E9 becomes the four characters \xE9. This is for display only:
    // the file below is still opened by its raw name.
    const std::string shown = "'" + dir.str() + "/caf\\xE9/Init.TXT'";

    const SaveOutcome refused = SaveInitFile("\xE4\xB8\xAD", YesNoChoice::None, there);
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(refused.message->rfind("Could not write " + shown + ": line 1 holds the character U+4E2D", 0), 0u)
        << *refused.message;

    const SaveOutcome written = SaveInitFile("x", YesNoChoice::None, there);
    EXPECT_TRUE(written.written);
    EXPECT_EQ(ReadBytes(latin1 + "/Init.TXT"), "x");
    EXPECT_EQ(OpenVerdictMessage(written.path, platform::shell_code::NoAssociation), "Failed to start " + shown);
#endif
}

#ifndef _WIN32
using orvane::testing::BecomeUnprivileged;
using orvane::testing::ChildEnd;
using orvane::testing::InChild;

// The file-size limit ends in the usual message and keeps the script.
TEST_F(SaveInitFileTest, AFileSizeLimitIsReportedAndTheScriptKept)
{
    WriteBytes(initFile(), "the old script");
    // Far more than the 4096 bytes the child may write to a file, so the write cannot complete.
    const std::string script(100000, 's');
    // The limit lowers the hard value too, which an unprivileged process cannot raise again. Set
    // in the test runner, it would bind every later test.
    const ChildEnd end = InChild([&] {
        // Must come before the write. By default, exceeding the limit raises SIGXFSZ, which ends
        // the process, and the child has to live on to compare the message.
        platform::PrepareProcess();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SaveOutcome outcome = save(script, YesNoChoice::Yes);
        const bool reported
            = outcome.message
              == "Could not write '" + initFile() + "': File too large.\nNothing was written; the file is as it was.";
        // A failed expectation inside the child would be recorded only in the child's memory, so
        // the verdict travels as the exit code.
        return reported && !outcome.written && outcome.added == "\r\nsv_mapcycle_begin" ? 0 : 1;
    });
    EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code << ", signal " << end.signal;
    EXPECT_EQ(ReadBytes(initFile()), "the old script");
    // Counts the directory's entries. Exactly one means that only Init.TXT is there and the failed
    // save left no partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// What the operator is told names what refused, and says the file is as it
// was only when there was one.
TEST_F(SaveInitFileTest, MessagesSayWhatRefusedAndWhatBecameOfTheFile)
{
    struct Case {
        const char* what;
        bool oldFile;
        std::string script;
        std::string expected;
    } const cases[] = {
        {"no file, a directory the user cannot write", false, "x",
         "Could not write '" + initFile() + "': the directory '" + dir.str()
             + "' cannot be written to (Permission denied).\nNothing was written."},
        {"an old file, neither it nor its directory writable", true, "x",
         "Could not write '" + initFile() + "': the directory '" + dir.str()
             + "' cannot be written to (Permission denied).\nNothing was written; the file is as it was."},
        {"no file, a character the code page lacks", false, "\xE4\xB8\xAD",
         "Could not write '" + initFile()
             + "': line 1 holds the character U+4E2D, which the code page "
               "Windows-1252 cannot represent.\nNothing was written."},
    };
    // The directory is unwritable in all three cases, so the last one also shows that a refused
    // character is named in preference to the directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. This works because each round makes the directory
        // writable again, and removing a missing file is no error.
        std::filesystem::remove(initFile());
        if (c.oldFile) {
            WriteBytes(initFile(), "old");
            ASSERT_EQ(::chmod(initFile().c_str(), 0444), 0);
        }
        // Unwritable for its owner too; root's child becomes another user.
        ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
        const ChildEnd end = InChild([&] {
            // Code 3 tells a failed change of user apart from a wrong message, which gives 1.
            // Without the change, root would pass the permission checks and the save would
            // succeed.
            if (!BecomeUnprivileged())
                return 3;
            return save(c.script).message == c.expected ? 0 : 1;
        });
        ::chmod(dir.str().c_str(), 0755);
        EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code;
        // The refused save must neither create a file nor remove the old one.
        EXPECT_EQ(std::filesystem::exists(initFile()), c.oldFile);
    }
}

// ---- A long script, handed over in pieces as the script box hands it -------

// Lines of the tool's own kind, each with a character of the code page.
std::string MapLine(std::size_t i) { return "Sv_mapcycle_add Map" + std::to_string(i) + " \"Caf\xC3\xA9\""; }

// The script given linesPerPiece lines at a time, each piece whole lines.
SaveOutcome SaveInPieces(const std::vector<std::string>& lines, std::size_t linesPerPiece,
                         const platform::System& system)
{
    // Counts the lines already handed over and is kept between calls of the callback. Five lines
    // at two a piece give pieces of 2, 2 and 1 lines, and then false.
    std::size_t next = 0;
    return SaveInitFile(
        [&](std::string& piece) {
            if (next == lines.size())
                return false;
            // The piece is filled by appending, so anything the caller left in it has to go first.
            piece.clear();
            // A line end goes before every line but the very first, not after each. Lines a, b, c
            // at two a piece give "a\r\nb" and then "\r\nc", which join to the whole script
            // without a trailing line end.
            for (const std::size_t end = std::min(lines.size(), next + linesPerPiece); next < end; ++next)
                piece += (next == 0 ? "" : "\r\n") + lines[next];
            return true;
        },
        YesNoChoice::None, system);
}

// The order of the names is whatever the file system gives, so a caller expecting more than one
// must sort them.
std::vector<std::string> DirectoryNames(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(SaveInitFileTest, ALongScriptInPiecesIsWrittenByteForByte)
{
    std::vector<std::string> lines;
    std::string expected;
    for (std::size_t i = 0; i < 120000; ++i) {
        lines.push_back(MapLine(i));
        expected += (i == 0 ? "" : "\r\n") + ("Sv_mapcycle_add Map" + std::to_string(i) + " \"Caf\xE9\"");
    }
    // One line a piece, a few hundred lines, and pieces of about 1.5 MiB.
    for (const std::size_t linesPerPiece : {std::size_t{1}, std::size_t{977}, std::size_t{40000}}) {
        SCOPED_TRACE(linesPerPiece);
        // Puts back other content each round, so a save that writes nothing cannot pass on the
        // result of the round before.
        WriteBytes(initFile(), "previous");
        const SaveOutcome outcome = SaveInPieces(lines, linesPerPiece, system);
        EXPECT_TRUE(outcome.written) << outcome.message.value_or("");
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on failure, each
        // several megabytes long.
        EXPECT_TRUE(ReadBytes(initFile()) == expected) << "the file differs from the script";
        EXPECT_EQ(DirectoryNames(dir.str()), std::vector<std::string>{"Init.TXT"});
    }
}

// A script of nothing but three-byte characters, whole at once and a line
// a piece, is written a byte a character.
TEST_F(SaveInitFileTest, AScriptOfWideCharactersIsWrittenAByteEach)
{
    std::vector<std::string> lines;
    std::string script;
    std::string expected;
    for (std::size_t i = 0; i < 3000; ++i) {
        std::string line;
        // Lines run from 1001 to 1007 characters, or 3003 to 3021 bytes. Each CR LF shifts the
        // following three-byte characters by two, so they start at every remainder modulo 3 and a
        // fixed-size block would split them in different places.
        for (std::size_t n = 0; n < 1001 + i % 7; ++n)
            line += "\xE2\x82\xAC";  // the euro sign, one byte in the code page
        script += (i == 0 ? "" : "\r\n") + line;
        expected += (i == 0 ? "" : "\r\n") + std::string(1001 + i % 7, '\x80');
        lines.push_back(std::move(line));
    }
    const SaveOutcome whole = save(script);
    EXPECT_TRUE(whole.written) << whole.message.value_or("");
    EXPECT_TRUE(ReadBytes(initFile()) == expected) << "the file differs from the script";
    const SaveOutcome inLines = SaveInPieces(lines, 1, system);
    EXPECT_TRUE(inLines.written) << inLines.message.value_or("");
    EXPECT_TRUE(ReadBytes(initFile()) == expected) << "the file differs from the script";
}

// A character refused far into a long script, after pieces have been
// written: it is named by its own line, and the old file stays as it was,
// also where the directory fails the write before any piece is taken.
TEST_F(SaveInitFileTest, ACharacterRefusedDeepInALongScriptChangesNothing)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 200000; ++i)
        lines.push_back(MapLine(i));
    // Index 150000 is the first line of the 151st piece at 1000 lines a piece, so 150 pieces have
    // been taken before it. Line numbers must carry on across pieces.
    lines[150000] = "Sv_name \"\xE4\xB8\xAD\"";  // line 150001

    const std::string notADirectory = dir.file("plain-file");
    WriteBytes(notADirectory, "x");
    const TestSystem blocked(notADirectory);
    struct Case {
        const char* what;
        const TestSystem& system;
        std::string path;
    } const cases[] = {
        {"a directory that takes the file", system, initFile()},
        {"a directory that is a file", blocked, notADirectory + platform::PathSeparator + "Init.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(initFile(), "previous");
        const SaveOutcome outcome = SaveInPieces(lines, 1000, c.system);
        EXPECT_FALSE(outcome.written);
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->rfind("Could not write '" + c.path + "': line 150001 holds the character U+4E2D", 0),
                  0u)
            << *outcome.message;
        EXPECT_EQ(ReadBytes(initFile()), "previous");
        EXPECT_EQ(ReadBytes(notADirectory), "x");
        auto names = DirectoryNames(dir.str());
        // Two names are expected here, and the iterator promises no order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Init.TXT", "plain-file"}));
    }
}

// ---- A program whose own path the system cannot give ----------------------

struct ProgramRun {
    ChildEnd end;
    std::string output;
};

// Runs the program open at programFd in directory cwd and collects what it
// prints. Run from its descriptor, so its path need fit in no system call.
ProgramRun RunProgram(int programFd, const std::string& cwd, const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    ProgramRun run;
    // The child has ended by the time this returns, and its output is read only afterwards. What
    // the program prints must therefore fit in the pipe's buffer, or the child would block while
    // writing.
    run.end = InChild([&] {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // Codes 120 and 121 mark a failed chdir and a failed exec, so neither passes for an exit
        // of the program itself.
        if (::chdir(cwd.c_str()) != 0)
            return 120;
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // The exec call finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::fexecve(programFd, argv.data(), environ);
        return 121;
    });
    ::close(out[1]);
    char buffer[4096];
    ssize_t n;
    // A read returns 0 only when no write end is left open, so the parent had to close its own
    // copy before this loop.
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    return run;
}

// A copy of the saving program, as name in the directory open at dirFd;
// returns a descriptor to run it by.
int CopyProgram(int dirFd, const char* name)
{
    const std::string bytes = ReadBytes(ORVANE_SAVE_BESIDE_PROGRAM);
    // Opened relative to the directory's descriptor, so this works even where the full path is too
    // long for a system call.
    const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0 || bytes.empty())
        return -1;
    // One write must take the whole program; a short count is treated as failure and gives -1.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    // Reopened for reading only after the writing descriptor is closed, since Linux refuses to
    // execute a file that is open for writing.
    return written ? ::openat(dirFd, name, O_RDONLY | O_CLOEXEC) : -1;
}

bool IsEmpty(const TempDir& dir)
{
    return std::filesystem::directory_iterator(dir.path()) == std::filesystem::directory_iterator();
}

TEST(ProgramPath, AProgramWhoseFileIsDeletedRefusesToSave)
{
    TempDir home;
    // A working directory apart from the program's, so a save that fell back on it would show up
    // as a file here.
    TempDir cwd;
    const int homeFd = ::open(home.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int program = CopyProgram(homeFd, "OrvaneDED");
    ::close(homeFd);
    ASSERT_GE(program, 0);

    const ProgramRun run = RunProgram(program, cwd.str(), {"OrvaneDED", "delete-self"});
    ::close(program);
    EXPECT_TRUE(run.end.exitedWith(0)) << "code " << run.end.code << ": " << run.output;
    EXPECT_EQ(run.output, "Could not write Init.TXT: the directory of the running program cannot be found (the "
                          "program's file '"
                              + home.file("OrvaneDED")
                              + "' has been deleted or replaced since it started).\nNothing was written.");
    // Empty means both that the program's own file is gone and that no Init.TXT was written in its
    // place.
    EXPECT_TRUE(IsEmpty(home));
    EXPECT_TRUE(IsEmpty(cwd));
}

// A chain of directories below base whose whole path is longer than the
// system can name, made and removed one step at a time.
class DeepDirectory {
public:
    explicit DeepDirectory(const std::string& base)
    {
        fds_.push_back(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Each step adds a separator and 200 characters. With a base of 20 characters and a
        // PATH_MAX of 4096, 20 steps reach 4040 and the 21st reaches 4241, which ends the loop.
        for (std::size_t length = base.size(); length <= PATH_MAX; length += 1 + step_.size()) {
            if (::mkdirat(fds_.back(), step_.c_str(), 0755) != 0)
                break;
            fds_.push_back(::openat(fds_.back(), step_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    // A copy would close the same descriptors and remove the same directories a second time.
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;
    ~DeepDirectory()
    {
        // A directory can be removed only when empty, so the files go first. A name that is not
        // there just fails, and the result is ignored.
        for (const char* name : {"OrvaneDED", "Init.TXT"})
            ::unlinkat(fd(), name, 0);
        // Goes from the deepest directory up, removing each through its parent's descriptor. It
        // stops before index 0, as the base belongs to the caller.
        for (std::size_t i = fds_.size() - 1; i > 0; --i) {
            ::close(fds_[i]);
            ::unlinkat(fds_[i - 1], step_.c_str(), AT_REMOVEDIR);
        }
        ::close(fds_[0]);
    }

    int fd() const { return fds_.back(); }
    std::size_t depth() const { return fds_.size() - 1; }
    bool has(const char* name) const { return ::faccessat(fd(), name, F_OK, 0) == 0; }

private:
    // Long enough to need few steps, yet below the 255 bytes that common file systems allow for
    // one name.
    const std::string step_ = std::string(200, 'd');
    std::vector<int> fds_;
};

TEST(ProgramPath, AProgramDeeperThanTheSystemCanNameRefusesToSave)
{
    TempDir base;
    TempDir cwd;
    // Declared after base, so it is destroyed first and the chain is gone before the temporary
    // directory is cleaned up.
    const DeepDirectory deep(base.str());
    // The constructor stops quietly when a step cannot be made; this catches a chain that came out
    // too short.
    ASSERT_GT(deep.depth() * 201, static_cast<std::size_t>(PATH_MAX));
    const int program = CopyProgram(deep.fd(), "OrvaneDED");
    ASSERT_GE(program, 0);

    const ProgramRun run = RunProgram(program, cwd.str(), {"OrvaneDED"});
    ::close(program);
    EXPECT_TRUE(run.end.exitedWith(0)) << "code " << run.end.code << ": " << run.output;
    EXPECT_EQ(run.output, "Could not write Init.TXT: the directory of the running program cannot be found (File "
                          "name too long).\nNothing was written.");
    EXPECT_TRUE(IsEmpty(cwd));
    EXPECT_FALSE(deep.has("Init.TXT"));
}
#endif

}  // namespace
}  // namespace orvane::script
