// Opening a file with its associated application through the real xdg-open,
// with a desktop of the test's own: a default handler for plain text that
// records the path it is given, or no handler at all.
#include "init_file.h"

#include "temp_dir.h"
#include "test_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

namespace orvane::platform {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DISPLAY"}) {
            if (const char* value = std::getenv(name))
                saved_[name] = value;
            else
                saved_[name] = std::nullopt;
            ::unsetenv(name);
        }
        std::filesystem::create_directories(home.path() / "config");
        std::filesystem::create_directories(home.path() / "data" / "applications");
        std::filesystem::create_directories(home.path() / "system");
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (home.path() / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (home.path() / "system").c_str(), 1);
        // xdg-open consults desktop entries only for a graphical session; the
        // recording handler itself needs no display.
        ::setenv("DISPLAY", saved_["DISPLAY"] ? saved_["DISPLAY"]->c_str() : ":0", 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void installRecordingHandler()
    {
        const std::string script = home.file("record.sh");
        WriteBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + recording() + ".part' && mv '" + recording()
                               + ".part' '" + recording() + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        WriteBytes((home.path() / "data" / "applications" / "orvane-test-recorder.desktop").string(),
                   "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script
                       + " %f\nMimeType=text/plain;\n");
        WriteBytes((home.path() / "config" / "mimeapps.list").string(),
                   "[Default Applications]\ntext/plain=orvane-test-recorder.desktop\n");
    }

    std::string recording() const { return home.file("opened-path"); }

    std::optional<std::string> waitForRecording() const
    {
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(recording()))
                return ReadBytes(recording());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    TempDir home;
    TempDir executableDir;
    orvane::testing::TestSystem system{executableDir.str()};
    std::map<std::string, std::optional<std::string>> saved_;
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
    EXPECT_FALSE(std::filesystem::exists(recording()));
}

}  // namespace
}  // namespace orvane::platform
