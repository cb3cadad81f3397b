// The message-of-the-day file and the two operations of its editor window.
#pragma once

#include "platform.h"

#include <optional>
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

struct OpenOutcome {
    std::optional<std::string> text;  // the whole file, line ends included, when it could be read
    std::optional<std::string> error; // why not, naming the file
};

// Reads the whole file: every byte becomes one character.
OpenOutcome OpenMotd(const std::string& path, const platform::System& system);

struct SaveOutcome {
    bool saved = false;
    std::optional<std::string> error;
};

// Replaces the file with the text followed by CR LF.
SaveOutcome SaveMotd(const std::string& path, std::string_view text, const platform::System& system);

}  // namespace orvane::motd
