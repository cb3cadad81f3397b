/*
 * Finds, reads and writes the message of the day. The path is a configured one if set, else
 * C:\motd on Windows, else motd in the drive_c folder of a Wine prefix. Opening and saving both
 * take the path from the caller and return failures as text for the operator. Both work the prefix
 * back out of that path, so a missing drive_c gets its own explanation instead of a bare file
 * error.
 */
#include "motd_file.h"

#include "build_settings.h"
#include "environment.h"
#include "file_messages.h"

namespace orvane::motd {
namespace {

constexpr std::string_view DriveC = "drive_c";

#ifndef _WIN32
std::string DefaultWinePrefix()
{
    std::string home = platform::HomeDirectory();
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // A home of "/" counts as empty here, giving "/.wine" and not "//.wine".
    return (home == "/" ? std::string() : home) + "/.wine";
}

// WINEPREFIX as Wine reads it; empty when it names none.
std::string WinePrefixVariable()
{
    std::string prefix = platform::EnvironmentVariable("WINEPREFIX").value_or(std::string());
    // "/srv/wine//" becomes "/srv/wine", the form WinePrefixOf cuts from a path, so the comparison
    // in MissingPrefixReason can match. A lone "/" stays.
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    return prefix;
}
#endif

// The part of the message that explains a missing prefix, in words for an
// operator who may never have heard of one.
std::string MissingPrefixReason(const std::string& prefix)
{
    std::string which;
#ifndef _WIN32
    // A prefix that matches neither source, as a configured path can give, is named without saying
    // where it came from.
    if (const std::string variable = WinePrefixVariable(); !variable.empty() && variable == prefix)
        which = " (the prefix WINEPREFIX names)";
    else if (variable.empty() && prefix == DefaultWinePrefix())
        which = " (Wine's default prefix, as WINEPREFIX is not set)";
#endif
    return "C:\\motd lives in a Wine prefix, the folder where Wine keeps drive C: for Windows programs, and none "
           "exists at "
           + platform::QuotedPath(prefix) + which + ": it has no " + std::string(DriveC)
           + " folder. Run the server under Wine once to create the prefix, or set WINEPREFIX to the prefix it "
             "uses";
}

// The prefix the file belongs in, when it does not exist.
std::optional<std::string> MissingPrefix(const std::string& path, const platform::System& system)
{
    std::optional<std::string> prefix = WinePrefixOf(path);
    if (!prefix || system.Exists(platform::DirectoryOf(path)))
        return std::nullopt;
    return prefix;
}

}  // namespace

std::string MotdPath()
{
    if (std::string configured = ORVANE_MOTD_PATH; !configured.empty())
        return configured;
#ifdef _WIN32
    return "C:\\motd";
#else
    std::string prefix = WinePrefixVariable();
    if (prefix.empty())
        prefix = DefaultWinePrefix();
    return prefix + "/" + std::string(DriveC) + "/motd";
#endif
}

std::optional<std::string> WinePrefixOf(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return std::nullopt;
#else
    const std::string directory = platform::DirectoryOf(path);
    const auto slash = directory.rfind('/');
    // Only a file directly in drive_c counts: "/srv/wine/drive_c/motd" gives "/srv/wine", while
    // "/srv/wine/drive_c/sub/motd" gives nothing.
    if (slash == std::string::npos || directory.compare(slash + 1, std::string::npos, DriveC) != 0)
        return std::nullopt;
    // For "/drive_c" the slash is at 0 and substr would return an empty prefix.
    return slash == 0 ? std::string("/") : directory.substr(0, slash);
#endif
}

OpenedMotd OpenMotd(const std::string& path, const platform::System& system)
{
    const Result<std::string> bytes = system.ReadWholeFile(path, MaxMotdBytes);
    if (!bytes) {
        // Asked only once the read has failed, to choose the better reason.
        if (const std::optional<std::string> prefix = MissingPrefix(path, system))
            return {{}, platform::OpenFailedMessage(path, MissingPrefixReason(*prefix))};
        return {{}, platform::OpenFailedMessage(path, bytes.reason())};
    }
    return {platform::Decode(bytes.value()), std::nullopt};
}

std::optional<std::string> SaveMotd(const std::string& path, std::string_view text, const platform::System& system)
{
    // Nothing is made outside the prefix, not even its drive_c.
    if (const std::optional<std::string> prefix = MissingPrefix(path, system))
        return platform::WriteFailedMessage(path, MissingPrefixReason(*prefix), false);
    std::string withLineEnd(text);
    // Added even when the text already ends in one: "hi" opens as "hi\r\n" and saves next as
    // "hi\r\n\r\n".
    withLineEnd += "\r\n";
    // The whole text is encoded before the file is touched, so one unencodable character leaves
    // the old file intact.
    const platform::Encoded encoded = platform::Encode(withLineEnd);
    if (encoded.failure)
        return platform::UnencodableMessage(path, *encoded.failure, system.Exists(path));
    if (const Status written = system.ReplaceWholeFile(path, encoded.bytes); !written)
        return platform::WriteFailedMessage(path, written, system.Exists(path));
    return std::nullopt;
}

}  // namespace orvane::motd
