// Writing the script to Init.TXT beside the executable and opening it.
#pragma once

#include "init_script.h"

#include "platform.h"
#include "result.h"

#include <optional>
#include <string>

namespace orvane::script {

inline constexpr std::string_view InitFileName = "Init.TXT";
inline constexpr std::string_view StartLine = "sv_mapcycle_begin";

// The executable's directory + the separator + "Init.TXT"; a failure when the
// system cannot say where the executable is.
Result<std::string> InitFilePath(const platform::System& system);

struct SaveOutcome {
    InitScript script;    // with the start line when the operator asked for it
    std::string path;
    bool written = false;
    bool opened = false;  // the shell has said it started the application
    // What the operator must be told now (no title of its own), if anything.
    std::optional<std::string> message;
    // The shell's answer, when it had not come by the time Save returned;
    // OpenVerdictMessage() says what to tell the operator once it comes.
    std::optional<platform::OpenVerdict> pendingOpen;
};

// Appends the start line when startServer is Yes, replaces Init.TXT with the
// script in the system's code page and hands it to the shell to open. A
// script the code page cannot hold is not written, and a failed write is not
// opened; the old file then stays as it was. Never waits for the shell: an
// answer that is there at once is in opened and message, a later one in
// pendingOpen.
SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system,
                         platform::WindowHandle owner);

// What the operator is told once the shell has answered the open of the
// file at path; nothing when it started the application.
std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode);

}  // namespace orvane::script
