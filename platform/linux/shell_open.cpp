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
// gio and xdg-open learn which installed application takes plain text from
// the mime cache (mimeinfo.cache, which desktop-file-utils writes) unless
// mimeapps.list names one. A bare system with an editor installed may have
// neither: where gio fails there, the editor's desktop entry is found as the
// cache would have listed it, and its command started directly.
//
// The opener is started with posix_spawnp, which copies nothing of this
// process's memory, with the path as one argument: no shell sees the file
// name. Its end is watched through a pidfd, without blocking.
#include "environment.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
int Spawn(const std::vector<std::string>& arguments, pid_t& pid)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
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

// The verdict of an opener started as Spawn does: known at once when it could
// not start, else watched through a pidfd.
OpenVerdict Started(int error, pid_t pid, std::function<OpenVerdict()> otherwise = {})
{
    if (error != 0)
        return OpenVerdict(error == ENOENT ? shell_code::NoAssociation : shell_code::OutOfResources);
    const long pidfd = ::syscall(SYS_pidfd_open, pid, 0);
    // Without pidfds (Linux before 5.3) its end cannot be watched: it has
    // started, as far as can be known.
    if (pidfd < 0)
        return OpenVerdict(shell_code::Started);
    return OpenVerdict(pid, static_cast<int>(pidfd), std::move(otherwise));
}

// ---- An editor found by its desktop entry ------------------------------------

// Where desktop entries live: applications/ in each XDG data directory, the
// user's first. A relative path in the variables counts as unset.
std::vector<std::filesystem::path> ApplicationDirectories()
{
    std::vector<std::filesystem::path> directories;
    const auto add = [&](const std::string& directory) {
        if (!directory.empty() && directory.front() == '/')
            directories.emplace_back(std::filesystem::path(directory) / "applications");
    };
    const std::optional<std::string> home = EnvironmentVariable("XDG_DATA_HOME");
    add(home && !home->empty() ? *home : HomeDirectory() + "/.local/share");
    std::optional<std::string> system = EnvironmentVariable("XDG_DATA_DIRS");
    if (!system || system->empty())
        system = "/usr/local/share:/usr/share";
    for (std::size_t from = 0; from <= system->size();) {
        const std::size_t colon = std::min(system->find(':', from), system->size());
        add(system->substr(from, colon - from));
        from = colon + 1;
    }
    return directories;
}

// The keys of a desktop entry's [Desktop Entry] group, as written.
std::map<std::string, std::string> ReadDesktopEntry(const std::filesystem::path& file)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (inGroup)
                break;
            inGroup = line.rfind("[Desktop Entry]", 0) == 0;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        const std::size_t value = line.find_first_not_of(' ', equals + 1);
        keys.emplace(std::move(key), value == std::string::npos ? std::string() : line.substr(value));
    }
    return keys;
}

// The value of an entry's key as written in the file; empty where it has none.
std::string EntryValue(const std::map<std::string, std::string>& entry, const char* key)
{
    const auto found = entry.find(key);
    return found == entry.end() ? std::string() : found->second;
}

// A value of the string kind with its escapes (\s \n \t \r \\) undone.
std::string Unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        default: text += next; break;
        }
    }
    return text;
}

// Whether name can be started: a path to an executable file, or a name
// found so on PATH.
bool Executable(const std::string& name)
{
    if (name.empty())
        return false;
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 && !std::filesystem::is_directory(name);
    const std::optional<std::string> path = EnvironmentVariable("PATH");
    const std::string list = path ? *path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t colon = std::min(list.find(':', from), list.size());
        std::string candidate = colon == from ? "." : list.substr(from, colon - from);
        candidate += '/';
        candidate += name;
        if (Executable(candidate))
            return true;
        from = colon + 1;
    }
    return false;
}

// The command of an Exec value, its quoting undone and its field codes
// filled in, with the file as one argument of its own; none when the value
// is malformed. A command that takes no file gets it last, as gio gives it.
std::optional<std::vector<std::string>> Command(const std::string& exec, const std::string& file,
                                                const std::map<std::string, std::string>& entry,
                                                const std::string& entryPath)
{
    // The words, quoting undone: within "...", a backslash keeps ", `, $ and
    // \ as they are.
    std::vector<std::string> words;
    const std::string value = Unescaped(exec);
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] == ' ' || value[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        while (i < value.size() && value[i] != ' ' && value[i] != '\t') {
            if (value[i] != '"') {
                word += value[i++];
                continue;
            }
            for (++i;; ++i) {
                if (i == value.size())
                    return std::nullopt;  // a quote left open
                if (value[i] == '"')
                    break;
                if (value[i] == '\\' && i + 1 < value.size()
                    && std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos)
                    ++i;
                word += value[i];
            }
            ++i;
        }
        words.push_back(std::move(word));
    }

    std::vector<std::string> command;
    bool fileGiven = false;
    for (const std::string& word : words) {
        if (word == "%i") {
            if (const std::string icon = Unescaped(EntryValue(entry, "Icon")); !icon.empty())
                command.insert(command.end(), {"--icon", icon});
            continue;
        }
        std::string argument;
        bool leftOut = false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char code = word[i] == '%' && i + 1 < word.size() ? word[++i] : '\0';
            if (!code)
                argument += word[i];
            else if (code == '%')
                argument += '%';
            else if (std::string_view("fFuU").find(code) != std::string_view::npos) {
                argument += file;
                fileGiven = true;
            } else if (code == 'c')
                argument += Unescaped(EntryValue(entry, "Name"));
            else if (code == 'k')
                argument += entryPath;
            else
                leftOut = true;  // deprecated or unknown
        }
        // A word of codes left out leaves no empty argument behind.
        if (!(leftOut && argument.empty()))
            command.push_back(std::move(argument));
    }
    if (command.empty())
        return std::nullopt;
    if (!fileGiven)
        command.push_back(file);
    return command;
}

// The command of the first desktop entry that opens plain text in a window
// of its own and can be started, in the order of the data directories and,
// within one, of the entries' names; an entry hides any of the same name in
// the directories after its own.
std::optional<std::vector<std::string>> TextEditorCommand(const std::string& file)
{
    std::set<std::string> seen;
    for (const std::filesystem::path& directory : ApplicationDirectories()) {
        // An entry's name is its path below applications/, with - for /.
        std::map<std::string, std::filesystem::path> entries;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator
                 it(directory, std::filesystem::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            std::string name = it->path().lexically_relative(directory).string();
            std::replace(name.begin(), name.end(), '/', '-');
            entries.emplace(std::move(name), it->path());
        }
        for (const auto& [name, path] : entries) {
            if (!seen.insert(name).second)
                continue;
            const std::map<std::string, std::string> entry = ReadDesktopEntry(path);
            const auto value = [&](const char* key) { return EntryValue(entry, key); };
            // A terminal program would need a terminal, which this tool has not.
            if (value("Type") != "Application" || value("Hidden") == "true" || value("Terminal") == "true")
                continue;
            const std::string types = ";" + value("MimeType");
            if (types.find(";text/plain;") == std::string::npos && !types.ends_with(";text/plain"))
                continue;
            if (entry.count("TryExec") && !Executable(Unescaped(value("TryExec"))))
                continue;
            std::optional<std::vector<std::string>> command = Command(value("Exec"), file, entry, path.string());
            if (command && Executable(command->front()))
                return command;
        }
    }
    return std::nullopt;
}

// Opens the file in the first installed editor its desktop entry offers.
OpenVerdict OpenInTextEditor(const std::string& path)
{
    if (::access(path.c_str(), F_OK) != 0)
        return OpenVerdict(shell_code::FileNotFound);
    const std::optional<std::vector<std::string>> command = TextEditorCommand(path);
    if (!command)
        return OpenVerdict(shell_code::NoAssociation);
    pid_t pid = -1;
    const int error = Spawn(*command, pid);
    return Started(error, pid);
}

}  // namespace

OpenVerdict System::OpenWithAssociatedApplication(const std::string& path, WindowHandle) const
{
    pid_t pid = -1;
    if (!DesktopNamed()) {
        const int error = Spawn({"gio", "open", "--", path}, pid);
        if (error != ENOENT)
            return Started(error, pid, [path] { return OpenInTextEditor(path); });
    }
    const int error = Spawn({"xdg-open", path}, pid);
    return Started(error, pid);
}

}  // namespace orvane::platform
