// The message-of-the-day file and the two operations of its editor window.
#pragma once

#include "platform.h"
#include "result.h"

#include <string>
#include <string_view>

namespace orvane::motd {

// Where the file lives: C:\motd on Windows. Elsewhere it is the same file as
// Windows programs under Wine see it, drive_c/motd in the default Wine prefix
// of the user's home. A build setting can name another path.
std::string MotdPath();

inline constexpr std::string_view OpenedMessage = "File Opened!";
inline constexpr std::string_view OpenedTitle = "Opened";
inline constexpr std::string_view SavedMessage = "File Saved!";
inline constexpr std::string_view SavedTitle = "Saved";

// The whole file, line ends included: every byte becomes one character. A
// failure's reason is the whole message for the operator, naming the file.
Result<std::string> OpenMotd(const std::string& path, const platform::System& system);

// Replaces the file with the text followed by CR LF. A failure's reason is
// the whole message for the operator, naming the file.
Status SaveMotd(const std::string& path, std::string_view text, const platform::System& system);

}  // namespace orvane::motd
