// Writing the script to Init.TXT beside the executable, and what the operator
// is told when the shell cannot open it.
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
    // What Save added at the script's end: the start line and the break
    // before it when the operator asked for it, else nothing.
    std::string added;
    std::string path;
    bool written = false;  // Init.TXT holds the script: the shell is to open it
    // What the operator must be told now (no title of its own), if anything.
    std::optional<std::string> message;
};

// Appends the start line when startServer is Yes and replaces Init.TXT with
// the script in the system's code page, converted in the script's own
// storage: a long script is not copied. A script the code page cannot hold
// is not written, and neither it nor a failed write changes the old file.
// Opening a written file
// is the caller's: the shell's answer may come after this returns, and only
// a window's event loop can await it.
SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system);

// What the operator is told once the shell has answered the open of the
// file at path; nothing when it started the application.
std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode);

}  // namespace orvane::script
