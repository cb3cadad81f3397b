// The message-of-the-day file and the two operations of its editor window.
#pragma once

#include "platform.h"
#include "result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::motd {

// Where the file lives: C:\motd on Windows. Elsewhere it is the same file as
// Windows programs under Wine see it: drive_c/motd in the Wine prefix that
// WINEPREFIX names, or in the default prefix ~/.wine when it names none. A
// build setting can name another path, which then wins.
std::string MotdPath();

// The Wine prefix a path lies in: the directory above its drive_c, when the
// file lies directly in a directory of that name (where Wine keeps drive C:).
std::optional<std::string> WinePrefixOf(const std::string& path);

// The largest file Open reads. A message of the day is a few lines that
// players read as they join; 4 MiB is thousands of times more than any needs
// and still read and shown at once. It lies above the longest line the
// editor box lays out (2 Mi characters), so that a file of one over-long line
// gets the box's own message. A larger file is not a message of the day: a
// log, a dump or a wrong link.
inline constexpr std::size_t MaxMotdBytes = std::size_t{4} << 20;

inline constexpr std::string_view OpenedMessage = "File Opened!";
inline constexpr std::string_view OpenedTitle = "Opened";
inline constexpr std::string_view SavedMessage = "File Saved!";
inline constexpr std::string_view SavedTitle = "Saved";

// What Open found: the text, or what the operator must be told instead.
struct OpenedMotd {
    std::string text;
    std::optional<std::string> message;  // the whole message, naming the file
    explicit operator bool() const { return !message; }
};

// The whole file, line ends included: every byte becomes one character. Only
// a regular file of at most MaxMotdBytes is read.
OpenedMotd OpenMotd(const std::string& path, const platform::System& system);

// Replaces the file with the text followed by CR LF. Nothing is written when
// the file belongs in a Wine prefix that does not exist. Returns what the
// operator must be told (the whole message, naming the file) when the file
// was not written, and nothing when it was.
std::optional<std::string> SaveMotd(const std::string& path, std::string_view text, const platform::System& system);

}  // namespace orvane::motd
