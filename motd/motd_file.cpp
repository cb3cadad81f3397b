#include "motd_file.h"

#include "init_file.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#ifndef ORVANE_MOTD_PATH
#define ORVANE_MOTD_PATH ""
#endif

namespace orvane::motd {
namespace {

#ifndef _WIN32
std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}
#endif

}  // namespace

std::string MotdPath()
{
    if (const std::string configured = ORVANE_MOTD_PATH; !configured.empty())
        return configured;
#ifdef _WIN32
    return "C:\\motd";
#else
    return HomeDirectory() + "/.wine/drive_c/motd";
#endif
}

OpenOutcome OpenMotd(const std::string& path, const platform::System& system)
{
    std::string bytes;
    if (const platform::Status status = system.ReadFile(path, bytes); !status.ok)
        return {std::nullopt, "Could not open '" + path + "': " + status.reason + "."};
    return {platform::Decode(bytes), std::nullopt};
}

SaveOutcome SaveMotd(const std::string& path, std::string_view text, const platform::System& system)
{
    std::string withLineEnd(text);
    withLineEnd += "\r\n";
    const platform::Encoded encoded = platform::Encode(withLineEnd);
    if (encoded.failure)
        return {false, script::UnencodableMessage(path, *encoded.failure)};
    if (const platform::Status status = system.ReplaceFile(path, encoded.bytes); !status.ok)
        return {false, script::WriteFailedMessage(path, status.reason)};
    return {true, std::nullopt};
}

}  // namespace orvane::motd
