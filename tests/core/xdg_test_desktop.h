// A desktop of a test's own for the real openers: the XDG directories point
// into a temporary home, and installRecorder() makes the default application
// for plain text a small script that writes down the path it was given.
// Standard C++ only, so the core tests and the window tests share it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace orvane::testing {

class XdgTestDesktop {
public:
    enum class Session {
        // No desktop named: the tool opens files with gio, by their name.
        Bare,
        // A desktop named, which xdg-open serves with its generic opener:
        // it types files by their content and exits only when the
        // application it started does.
        GenericXdgOpen,
    };

    // home: an empty directory that outlives this object.
    explicit XdgTestDesktop(std::filesystem::path home, Session session = Session::Bare) : home_(std::move(home))
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER", "DISPLAY"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        for (const char* directory : {"config", "data/applications", "system"})
            std::filesystem::create_directories(home_ / directory);
        ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (home_ / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (home_ / "system").c_str(), 1);
        if (session == Session::GenericXdgOpen)
            ::setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
        // xdg-open consults desktop entries only in a graphical session; the
        // recorder itself needs no display.
        const auto& display = saved_["DISPLAY"];
        ::setenv("DISPLAY", display ? display->c_str() : ":0", 1);
    }
    XdgTestDesktop(const XdgTestDesktop&) = delete;
    XdgTestDesktop& operator=(const XdgTestDesktop&) = delete;
    ~XdgTestDesktop()
    {
        // No application of the test's is left waiting.
        release();
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Plain text opens with the recorder. It writes beside and renames, so
    // the recording is never seen half written; then runs the shell lines of
    // then, if any (to keep running, or to fail, as an application may).
    void installRecorder(const std::string& then = {}) const
    {
        const std::string script = (home_ / "record.sh").string();
        Write(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + recording() + ".part' && mv '" + recording() + ".part' '"
                          + recording() + "'\n" + then);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Write((home_ / "data" / "applications" / "orvane-test-recorder.desktop").string(),
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script + " %f\nMimeType=text/plain;\n");
        Write((home_ / "config" / "mimeapps.list").string(),
              "[Default Applications]\ntext/plain=orvane-test-recorder.desktop\n");
    }

    // The recorder's lines for an application that runs until release() (or
    // for 60 s by the clock, so that none is left behind), then exits with
    // the status.
    std::string runUntilReleased(int status) const
    {
        return "end=$(($(date +%s) + 60)); while [ ! -e '" + releaseFile()
               + "' ] && [ \"$(date +%s)\" -lt $end ]; do sleep 0.1; done\nexit " + std::to_string(status) + "\n";
    }
    void release() const { Write(releaseFile(), "go"); }

    // The file the recorder writes the path into.
    std::string recording() const { return (home_ / "opened-path").string(); }

    // What the recorder was given, once it has run; nothing if it has not
    // within 60 s (a generous time for a busy machine: the wait ends as soon
    // as the recording is there).
    std::optional<std::string> waitForRecording() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(recording())) {
                std::ifstream in(recording(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

private:
    std::string releaseFile() const { return (home_ / "release").string(); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path home_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace orvane::testing
