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

class ShellOpenTest : public ::testing::Test {
protected:
    void installRecordingHandler() const { desktop.installRecorder(); }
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

    const script::SaveOutcome outcome =
        script::SaveInitFile("Sv_name \"x\"\r\nsv_public true", script::YesNoChoice::Yes, odd, 0);
    EXPECT_TRUE(outcome.opened);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(waitForRecording(), directory + "/Init.TXT");
}

TEST_F(ShellOpenTest, NoHandlerGivesTheFailedToStartMessage)
{
    system.shellAnswer = std::nullopt;
    const script::SaveOutcome outcome = script::SaveInitFile("Sv_name \"x\"", script::YesNoChoice::None, system, 0);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.message, "Failed to start '" + executableDir.file("Init.TXT") + "'");
}

TEST_F(ShellOpenTest, AMissingFileCannotBeOpened)
{
    installRecordingHandler();
    EXPECT_LE(NativeSystem().OpenWithAssociatedApplication(executableDir.file("absent.txt"), 0), ShellFailureLimit);
    EXPECT_FALSE(std::filesystem::exists(desktop.recording()));
}

}  // namespace
}  // namespace orvane::platform
