#include "motd_file.h"

#include "build_settings.h"
#include "file_messages.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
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

Result<std::string> OpenMotd(const std::string& path, const platform::System& system)
{
    const Result<std::string> bytes = system.ReadWholeFile(path);
    if (!bytes)
        return Fail(platform::OpenFailedMessage(path, bytes.reason()));
    return platform::Decode(bytes.value());
}

Status SaveMotd(const std::string& path, std::string_view text, const platform::System& system)
{
    std::string withLineEnd(text);
    withLineEnd += "\r\n";
    const platform::Encoded encoded = platform::Encode(withLineEnd);
    if (encoded.failure)
        return Fail(platform::UnencodableMessage(path, *encoded.failure));
    if (const Status written = system.ReplaceWholeFile(path, encoded.bytes); !written)
        return Fail(platform::WriteFailedMessage(path, written.reason()));
    return {};
}

}  // namespace orvane::motd
