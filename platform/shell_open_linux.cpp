// Opening a file with its application on Linux.
//
// On GNOME, KDE or Xfce, xdg-open hands the file to the desktop's own
// opener, which chooses the application by the file's name. Without a
// desktop the generic xdg-open types the file by its content instead, and an
// empty Init.TXT (inode/x-empty) or one too short to recognise has no
// application; there gio, which reads the same associations (mimeapps.list)
// and types a file by its name first, opens it, and xdg-open only where gio
// is not installed.
//
// The opener is started with posix_spawnp, which copies nothing of this
// process's memory, with the path as one argument: no shell sees the file
// name. Its end is watched through a pidfd, without blocking.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace orvane::platform {
namespace {

// A desktop is named the way xdg-open looks for one before it probes: then
// xdg-open delegates to the desktop's opener.
bool DesktopNamed()
{
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// Starts argv[0], found on PATH, in a session of its own (it outlives the
// terminal the tool was started from) with no signal blocked and none of
// this process's descriptors but the standard three. 0 and the pid, or the
// error.
int Spawn(std::initializer_list<const char*> arguments, pid_t& pid)
{
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace

OpenVerdict System::OpenWithAssociatedApplication(const std::string& path, WindowHandle) const
{
    pid_t pid = -1;
    int error = ENOENT;
    if (!DesktopNamed())
        error = Spawn({"gio", "open", "--", path.c_str()}, pid);
    if (error == ENOENT)
        error = Spawn({"xdg-open", path.c_str()}, pid);
    if (error != 0)
        return OpenVerdict(error == ENOENT ? shell_code::NoAssociation : shell_code::OutOfResources);
    const long pidfd = ::syscall(SYS_pidfd_open, pid, 0);
    // Without pidfds (Linux before 5.3) its end cannot be watched: it has
    // started, as far as can be known.
    if (pidfd < 0)
        return OpenVerdict(shell_code::Started);
    return OpenVerdict(pid, static_cast<int>(pidfd));
}

}  // namespace orvane::platform
