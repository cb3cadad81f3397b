// Writing the script to Init.TXT beside the executable, and what the operator
// is told when the shell cannot open it.
#pragma once

#include "init_script.h"

#include "platform.h"
#include "result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Where a Save reads the script from: each call puts the script's next
// piece into piece, in place of what it held (its storage is used again),
// in UTF-8 and ending at a whole character; false once every piece has been
// given.
using ScriptPieces = std::function<bool(std::string& piece)>;

// Writes the script to Init.TXT as it is read, piece by piece, so that a
// long script is never held whole, then appends the start line when
// startServer is Yes; returns once the file is whole or the write has
// failed. The script is written in the system's code page; one the code
// page cannot hold is not written, and neither it nor a failed write
// changes the old file. Opening the written file is the caller's, which
// holds the window the shell's answer belongs to.
SaveOutcome SaveInitFile(const ScriptPieces& script, YesNoChoice startServer, const platform::System& system);
// The same with the whole script at hand, which is encoded in its own
// storage rather than copied.
SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system);

// What the operator is told once the shell has answered the open of the
// file at path; nothing when it started the application.
std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode);

}  // namespace orvane::script
