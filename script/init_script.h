// The server initialisation script and the settings block at its head.
#pragma once

#include <string>
#include <string_view>

namespace orvane::script {

// The script text: lines joined by CR LF, nothing after the last line.
using InitScript = std::string;

inline constexpr std::string_view LineBreak = "\r\n";

// script + CR LF + line: the one way the operations extend the script, so an
// empty script gains a leading empty line.
InitScript AppendLine(InitScript script, std::string_view line);

// A double quote + text + a double quote; inner quotes stay as they are.
std::string Quoted(std::string_view text);

// The answer to one of the main window's Yes/No questions.
enum class YesNoChoice { None, Yes, No };

// The values Create Settings reads, each exactly as typed.
struct ServerSettings {
    std::string name;
    std::string password;
    std::string rconPassword;
    std::string maxPlayers;
    std::string mapcycleTimeout;
    YesNoChoice friendlyFire = YesNoChoice::None;
    bool motdFlag = false;
};

inline constexpr std::string_view NameMessage = "You typed that name why?";
inline constexpr std::string_view NameMessageTitle = "Message";

struct SettingsBlock {
    // Lines 1 to 8, what the script box shows while the name message is open.
    InitScript beforeNameCheck;
    // The whole block, friendly-fire and motd lines included.
    InitScript script;
    bool nameMessageDue = false;
};

// Replaces the whole script with the settings block.
SettingsBlock CreateSettings(const ServerSettings& settings);

}  // namespace orvane::script
