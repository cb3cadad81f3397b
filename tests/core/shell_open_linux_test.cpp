// Opening a file with its associated application through the real xdg-open,
// with a desktop of the test's own: a default handler for plain text that
// records the path it is given, or no handler at all.
#include "init_file.h"

#include "temp_dir.h"
#include "test_system.h"
#include "xdg_test_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

namespace orvane::platform {
namespace {

using orvane::testing::TempDir;

// Step 6 for a caller without an event loop: waits for the shell's answer.
void Await(script::SaveOutcome& outcome)
{
    if (!outcome.pendingOpen)
        return;
    const int code = outcome.pendingOpen->wait();
    outcome.pendingOpen.reset();
    outcome.opened = code > ShellFailureLimit;
    outcome.message = script::OpenVerdictMessage(outcome.path, code);
}

class ShellOpenTest : public ::testing::Test {
protected:
    void installRecordingHandler(const std::string& then = {}) const { desktop.installRecorder(then); }
    std::optional<std::string> waitForRecording() const { return desktop.waitForRecording(); }

    TempDir home;
    orvane::testing::XdgTestDesktop desktop{home.path()};
    TempDir executableDir;
    orvane::testing::TestSystem system{executableDir.str()};
};

TEST_F(ShellOpenTest, SaveOpensInitTxtWithTheDefaultHandlerForItsType)
{
    installRecordingHandler();
    system.shellAnswer = std::nullopt;
    const std::string directory = executableDir.str() + "/dir with 'quotes' $(and) ; shell words";
    std::filesystem::create_directories(directory);
    orvane::testing::TestSystem odd{directory};
    odd.shellAnswer = std::nullopt;

    script::SaveOutcome outcome =
        script::SaveInitFile("Sv_name \"x\"\r\nsv_public true", script::YesNoChoice::Yes, odd, 0);
    Await(outcome);
    EXPECT_TRUE(outcome.opened);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(waitForRecording(), directory + "/Init.TXT");
}

TEST_F(ShellOpenTest, NoHandlerGivesTheFailedToStartMessage)
{
    system.shellAnswer = std::nullopt;
    script::SaveOutcome outcome = script::SaveInitFile("Sv_name \"x\"", script::YesNoChoice::None, system, 0);
    Await(outcome);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.message, "Failed to start '" + executableDir.file("Init.TXT") + "'");
}

TEST_F(ShellOpenTest, AMissingFileCannotBeOpened)
{
    installRecordingHandler();
    EXPECT_LE(NativeSystem().OpenWithAssociatedApplication(executableDir.file("absent.txt"), 0).wait(),
              ShellFailureLimit);
    EXPECT_FALSE(std::filesystem::exists(desktop.recording()));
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
        const orvane::testing::XdgTestDesktop xdg{caseHome.path()};
        xdg.installRecorder(xdg.runUntilReleased(c.applicationStatus));
        const std::string file = executableDir.file("Init.TXT");
        orvane::testing::WriteBytes(file, "sv_public true");

        OpenVerdict verdict = NativeSystem().OpenWithAssociatedApplication(file, 0);
        ASSERT_GE(verdict.descriptor(), 0);
        ASSERT_EQ(xdg.waitForRecording(), file);  // the application runs
        EXPECT_EQ(verdict.poll(), std::nullopt);   // and the opener waits for it
        if (c.releaseBeforeDeadline)
            xdg.release();
        const int code = verdict.wait();
        EXPECT_EQ(code > ShellFailureLimit, c.started) << code;
        EXPECT_EQ(verdict.descriptor(), -1);
        EXPECT_EQ(verdict.poll(), code);  // the answer stays
    }
}

TEST_F(ShellOpenTest, TwoOpensInARowGetAVerdictEach)
{
    installRecordingHandler(desktop.runUntilReleased(1));
    const std::string file = executableDir.file("Init.TXT");
    orvane::testing::WriteBytes(file, "sv_public true");
    OpenVerdict first = NativeSystem().OpenWithAssociatedApplication(file, 0);
    ASSERT_TRUE(waitForRecording());
    std::filesystem::remove(desktop.recording());
    OpenVerdict second = NativeSystem().OpenWithAssociatedApplication(file, 0);
    ASSERT_TRUE(waitForRecording());
    EXPECT_NE(first.descriptor(), second.descriptor());
    EXPECT_EQ(first.poll(), std::nullopt);
    EXPECT_EQ(second.poll(), std::nullopt);
    desktop.release();
    EXPECT_LE(first.wait(), ShellFailureLimit);
    EXPECT_LE(second.wait(), ShellFailureLimit);
}

}  // namespace
}  // namespace orvane::platform
