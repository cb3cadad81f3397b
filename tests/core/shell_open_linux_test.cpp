// Opening a file with its associated application through the real openers
// (gio without a desktop, xdg-open with one), with a desktop of the test's
// own: a default handler for plain text that records the path it is given,
// or no handler at all.
#include "init_file.h"

#include "temp_dir.h"
#include "test_system.h"
#include "xdg_test_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

using orvane::testing::TempDir;
using orvane::testing::XdgTestDesktop;

// What a window's watch does, for a test without an event loop: waits for
// the opener's end until the deadline, counted from now; then an opener
// still running has started.
int Await(OpenVerdict& verdict)
{
    const auto deadline = std::chrono::steady_clock::now() + OpenVerdict::Deadline;
    while (!verdict.answer()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return shell_code::Started;
        pollfd ended{verdict.descriptor(), POLLIN, 0};
        ::poll(&ended, 1, static_cast<int>(left.count()));
    }
    return *verdict.answer();
}

// Save as the window does it: written, then opened, then the verdict worded.
std::optional<std::string> SaveAndOpen(const script::InitScript& script, const System& system)
{
    const script::SaveOutcome outcome = script::SaveInitFile(script, script::YesNoChoice::None, system);
    if (!outcome.written)
        return outcome.message.value_or("not written");
    OpenVerdict verdict = NativeSystem().OpenWithAssociatedApplication(outcome.path, 0);
    return script::OpenVerdictMessage(outcome.path, Await(verdict));
}

constexpr XdgTestDesktop::Session BothSessions[]
    = {XdgTestDesktop::Session::Bare, XdgTestDesktop::Session::GenericXdgOpen};

class ShellOpenTest : public ::testing::Test {
protected:
    TempDir home;
    TempDir executableDir;
    orvane::testing::TestSystem system{executableDir.str()};
};

// Chosen by the name Init.TXT, not by what it holds: the generic xdg-open
// finds no application for an empty file (inode/x-empty) or for one letter
// (application/octet-stream).
TEST_F(ShellOpenTest, SaveOpensInitTxtWithTheDefaultHandlerWhateverItHolds)
{
    for (const char* script : {"", "x", "Sv_name \"x\"\r\nsv_public true"}) {
        SCOPED_TRACE(script);
        TempDir caseHome;
        const XdgTestDesktop desktop{caseHome.path()};
        desktop.installRecorder();
        EXPECT_EQ(SaveAndOpen(script, system), std::nullopt);
        EXPECT_EQ(desktop.waitForRecording(), executableDir.file("Init.TXT"));
    }
}

// The path is one argument of the opener's, on both routes: no shell word
// in it does anything.
TEST_F(ShellOpenTest, TheHandlerGetsThePathAsItIs)
{
    const std::string directory = executableDir.str() + "/dir with 'quotes' $(touch x) ; -- shell words";
    std::filesystem::create_directories(directory);
    const orvane::testing::TestSystem odd{directory};
    for (const XdgTestDesktop::Session session : BothSessions) {
        TempDir caseHome;
        const XdgTestDesktop desktop{caseHome.path(), session};
        desktop.installRecorder();
        EXPECT_EQ(SaveAndOpen("Sv_name \"x\"\r\nsv_public true", odd), std::nullopt);
        EXPECT_EQ(desktop.waitForRecording(), directory + "/Init.TXT");
    }
    EXPECT_FALSE(std::filesystem::exists(directory + "/x"));
}

// A descriptor of the tool's left open in the application (the window
// system's connection, a pipe) would outlive the tool's own use of it.
TEST_F(ShellOpenTest, TheApplicationGetsNoneOfTheToolsDescriptors)
{
    const XdgTestDesktop desktop{home.path(), XdgTestDesktop::Session::GenericXdgOpen};
    desktop.installRecorder(desktop.runUntilReleased(0));
    const std::string file = executableDir.file("Init.TXT");
    orvane::testing::WriteBytes(file, "sv_public true");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);  // inheritable, as a careless library's would be

    OpenVerdict verdict = NativeSystem().OpenWithAssociatedApplication(file, 0);
    ASSERT_EQ(desktop.waitForRecording(), file);
    ::close(ends[1]);
    pollfd readEnd{ends[0], POLLIN, 0};
    EXPECT_EQ(::poll(&readEnd, 1, 0), 1);
    EXPECT_TRUE(readEnd.revents & POLLHUP) << "the running application holds the pipe's write end";
    ::close(ends[0]);
    desktop.release();
    Await(verdict);
}

TEST_F(ShellOpenTest, NoHandlerOrNoFileFailsToStart)
{
    for (const XdgTestDesktop::Session session : BothSessions) {
        TempDir caseHome;
        const XdgTestDesktop desktop{caseHome.path(), session};
        EXPECT_EQ(SaveAndOpen("Sv_name \"x\"", system), "Failed to start '" + executableDir.file("Init.TXT") + "'");

        desktop.installRecorder();
        OpenVerdict absent = NativeSystem().OpenWithAssociatedApplication(executableDir.file("absent.txt"), 0);
        EXPECT_LE(Await(absent), ShellFailureLimit);
        EXPECT_FALSE(std::filesystem::exists(desktop.recording()));
    }
}

// A bare system with an editor installed but without the mime cache that
// desktop-file-utils writes: gio finds no application for plain text unless
// mimeapps.list names one, and then the editor's desktop entry is started as
// the cache would have listed it. The recorder writes its arguments one a
// line; the file's path is given whole, with its shell words.
TEST_F(ShellOpenTest, AnEditorFoundByItsDesktopEntryOpensTheFileWithoutAMimeCache)
{
    struct Entry {
        const char* where;  // "user" (XDG_DATA_HOME) or "system" (XDG_DATA_DIRS)
        const char* name;
        std::string lines;  // after [Desktop Entry]; REC stands for the recorder
    };
    struct Case {
        const char* label;
        std::vector<Entry> entries;
        bool defaultNamed;                     // mimeapps.list names the test desktop's own recorder
        std::optional<std::string> arguments;  // what the editor got; none when nothing opened
    };
    const std::string editor = "Type=Application\nName=Editor\nMimeType=text/x-csrc;text/plain;\n";
    const std::string file = "\n";  // the path, written in below
    const Case cases[] = {
        {"an editor of the system's",
         {{"system", "editor.desktop", editor + "Exec=REC --new %F\n"}},
         false,
         "--new\n" + file},
        {"a command without a file code gets it last",
         {{"system", "editor.desktop", editor + "Exec=REC --flag\n"}},
         false,
         "--flag\n" + file},
        {"quoting and escapes undone, %% a percent sign, %c the name",
         {{"user", "sub/editor.desktop", editor + "Exec=REC \"100%% \\\\\"sure\\\\\" \\\\$HOME\" %c\\s%f\n"}},
         false,
         "100% \"sure\" $HOME\nEditor\n" + file},
        {"a terminal editor is passed over for one with a window",
         {{"system", "a-vim.desktop", editor + "Terminal=true\nExec=REC --terminal %f\n"},
          {"system", "b-edit.desktop", editor + "Exec=REC --window %f\n"}},
         false,
         "--window\n" + file},
        {"the user's hidden entry hides the system's of the same name",
         {{"user", "editor.desktop", "Type=Application\nHidden=true\n"},
          {"system", "editor.desktop", editor + "Exec=REC %f\n"}},
         false,
         std::nullopt},
        {"an entry for other types, or whose program is missing, opens nothing",
         {{"system", "a.desktop", "Type=Application\nMimeType=image/png;\nExec=REC %f\n"},
          {"system", "b.desktop", editor + "TryExec=/nonexistent/editor\nExec=REC %f\n"},
          {"system", "c.desktop", editor + "Exec=/nonexistent/editor %f\n"},
          {"system", "d.desktop", editor + "Exec=\"REC %f\n"}},
         false,
         std::nullopt},
        {"the default mimeapps.list names comes first",
         {{"system", "editor.desktop", editor + "Exec=REC --found %f\n"}},
         true,
         std::nullopt},
    };
    const std::string directory = executableDir.str() + "/dir with 'quotes' $(touch x) ; -- shell words";
    std::filesystem::create_directories(directory);
    const orvane::testing::TestSystem odd{directory};
    const std::string path = directory + "/Init.TXT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir caseHome;
        const XdgTestDesktop desktop{caseHome.path()};
        if (c.defaultNamed)
            desktop.installRecorder();
        // The editor's recorder, in a folder whose name needs quoting.
        const std::filesystem::path bin = caseHome.path() / "editor bin";
        std::filesystem::create_directories(bin);
        const std::string editorRecording = caseHome.file("editor-arguments");
        orvane::testing::WriteBytes((bin / "rec").string(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + editorRecording
                                                                + ".part' && mv '" + editorRecording + ".part' '"
                                                                + editorRecording + "'\n");
        std::filesystem::permissions(bin / "rec", std::filesystem::perms::owner_all);
        for (const Entry& entry : c.entries) {
            const std::filesystem::path at = caseHome.path() / (std::string(entry.where) == "user" ? "data" : "system")
                                             / "applications" / entry.name;
            std::filesystem::create_directories(at.parent_path());
            std::string lines = entry.lines;
            for (std::size_t found; (found = lines.find("REC")) != std::string::npos;)
                lines.replace(found, 3, "\"" + (bin / "rec").string() + "\"");
            orvane::testing::WriteBytes(at.string(), "[Desktop Entry]\n" + lines);
        }
        ASSERT_FALSE(std::filesystem::exists(caseHome.path() / "system" / "applications" / "mimeinfo.cache"));

        const std::optional<std::string> message = SaveAndOpen("Sv_name \"x\"\r\nsv_public true", odd);
        if (c.arguments) {
            EXPECT_EQ(message, std::nullopt);
            const auto waited = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!std::filesystem::exists(editorRecording) && std::chrono::steady_clock::now() < waited)
                ::usleep(20000);
            std::string expected = *c.arguments;
            expected.replace(expected.rfind(file), file.size(), path + "\n");
            EXPECT_EQ(orvane::testing::ReadBytes(editorRecording), expected);
        } else if (c.defaultNamed) {
            EXPECT_EQ(message, std::nullopt);
            EXPECT_EQ(desktop.waitForRecording(), path);
            EXPECT_FALSE(std::filesystem::exists(editorRecording));
        } else {
            EXPECT_EQ(message, "Failed to start '" + path + "'");
            EXPECT_FALSE(std::filesystem::exists(editorRecording));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(directory + "/x"));
}

// Where gio is not installed, xdg-open opens the file; where neither is,
// nothing could start. Stand-in openers on a PATH of the test's own.
TEST_F(ShellOpenTest, WithoutGioXdgOpenOpensTheFile)
{
    const XdgTestDesktop desktop{home.path()};
    const std::string recording = desktop.recording();
    const char* const savedPath = std::getenv("PATH");
    const std::string path = savedPath ? savedPath : "";
    for (const bool xdgOpenInstalled : {true, false}) {
        SCOPED_TRACE(xdgOpenInstalled ? "xdg-open only" : "neither");
        TempDir bin;
        if (xdgOpenInstalled) {
            orvane::testing::WriteBytes(bin.file("xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > '" + recording + "'\n");
            std::filesystem::permissions(bin.file("xdg-open"), std::filesystem::perms::owner_all);
        }
        ::setenv("PATH", bin.str().c_str(), 1);
        const std::optional<std::string> message = SaveAndOpen("", system);
        ::setenv("PATH", path.c_str(), 1);
        if (xdgOpenInstalled) {
            EXPECT_EQ(message, std::nullopt);
            EXPECT_EQ(desktop.waitForRecording(), executableDir.file("Init.TXT"));
        } else {
            EXPECT_EQ(message, "Failed to start '" + executableDir.file("Init.TXT") + "'");
        }
    }
}

// The generic xdg-open exits only when the application it started does. The
// open returns at once all the same; its verdict comes through a descriptor
// when the opener exits, or is "started" at the deadline while it runs on.
TEST_F(ShellOpenTest, TheVerdictIsAwaitedWithoutBlocking)
{
    struct Case {
        const char* name;
        int applicationStatus;  // when released
        bool releaseBeforeDeadline;
        bool started;
    } const cases[] = {
        {"keeps running past the deadline", 0, false, true},
        {"fails before the deadline", 1, true, false},
        {"closes before the deadline", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseHome;
        const XdgTestDesktop xdg{caseHome.path(), XdgTestDesktop::Session::GenericXdgOpen};
        xdg.installRecorder(xdg.runUntilReleased(c.applicationStatus));
        const std::string file = executableDir.file("Init.TXT");
        orvane::testing::WriteBytes(file, "sv_public true");

        OpenVerdict verdict = NativeSystem().OpenWithAssociatedApplication(file, 0);
        ASSERT_GE(verdict.descriptor(), 0);
        ASSERT_EQ(xdg.waitForRecording(), file);    // the application runs
        EXPECT_EQ(verdict.answer(), std::nullopt);  // and the opener waits for it
        if (c.releaseBeforeDeadline)
            xdg.release();
        const int code = Await(verdict);
        EXPECT_EQ(code > ShellFailureLimit, c.started) << code;
        if (!c.releaseBeforeDeadline) {
            // Still running: watched on until it ends, and then reaped.
            ASSERT_GE(verdict.descriptor(), 0);
            xdg.release();
            pollfd ended{verdict.descriptor(), POLLIN, 0};
            ASSERT_EQ(::poll(&ended, 1, 10000), 1);
        }
        ASSERT_TRUE(verdict.answer());
        EXPECT_EQ(verdict.descriptor(), -1);
        EXPECT_EQ(verdict.answer(), verdict.answer());  // the answer stays
    }
}

TEST_F(ShellOpenTest, TwoOpensInARowGetAVerdictEach)
{
    const XdgTestDesktop desktop{home.path(), XdgTestDesktop::Session::GenericXdgOpen};
    desktop.installRecorder(desktop.runUntilReleased(1));
    const std::string file = executableDir.file("Init.TXT");
    orvane::testing::WriteBytes(file, "sv_public true");
    OpenVerdict first = NativeSystem().OpenWithAssociatedApplication(file, 0);
    ASSERT_TRUE(desktop.waitForRecording());
    std::filesystem::remove(desktop.recording());
    OpenVerdict second = NativeSystem().OpenWithAssociatedApplication(file, 0);
    ASSERT_TRUE(desktop.waitForRecording());
    EXPECT_NE(first.descriptor(), second.descriptor());
    EXPECT_EQ(first.answer(), std::nullopt);
    EXPECT_EQ(second.answer(), std::nullopt);
    desktop.release();
    EXPECT_LE(Await(first), ShellFailureLimit);
    EXPECT_LE(Await(second), ShellFailureLimit);
}

}  // namespace
}  // namespace orvane::platform
