// Writing the script to Init.TXT beside the executable, and what the operator
// is told when the shell cannot open it.
#pragma once

#include "init_script.h"

#include "platform.h"
#include "result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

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

// A Save under way. The script is handed over in pieces on the caller's
// thread, the one that may read the window it comes from, while Init.TXT is
// written on a thread of the Save's own: a long script is never held whole,
// its conversion and its write overlap, and the caller need not wait for the
// disk. The start line is appended when startServer is Yes, and the script
// written in the system's code page. A script the code page cannot hold is
// not written, and neither it nor a failed write changes the old file.
// Opening a written file is the caller's: the shell's answer may come after
// the Save ends, and only a window's event loop can await it.
class InitFileSave {
public:
    // whenEnded is called once the outcome is known, on the writing thread
    // (within Finish() when no file could be named).
    InitFileSave(YesNoChoice startServer, const platform::System& system, std::function<void()> whenEnded = {});
    // Waits for the write to end; a Save left before Finish() writes nothing.
    ~InitFileSave();
    InitFileSave(const InitFileSave&) = delete;
    InitFileSave& operator=(const InitFileSave&) = delete;

    // The script's next piece, in UTF-8, ending at a whole character, of any
    // length. Waits while the write is far behind, so that little is held at
    // once.
    void Add(std::string_view piece);
    // The same, taking the piece's own storage: a script at hand is not
    // copied.
    void Add(std::string&& piece);
    // The whole script has been given. Returns what the Save adds at its
    // end, which the caller's copy of the script lacks.
    std::string Finish();
    // Waits for the write to end.
    SaveOutcome Outcome();

private:
    class Pipe;
    void PassOn(bool last);
    void Write();

    const platform::System& system_;
    std::function<void()> whenEnded_;
    bool startServer_ = false;
    std::string path_;
    std::optional<std::string> unnamed_;  // why no file could be named
    std::string piece_;                   // what is given, until it is long enough to pass on
    std::string added_;
    bool finished_ = false;
    std::unique_ptr<Pipe> pipe_;
    SaveOutcome outcome_;
    std::thread writer_;
};

// A whole script saved at once, as InitFileSave saves it.
SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system);

// What the operator is told once the shell has answered the open of the
// file at path; nothing when it started the application.
std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode);

}  // namespace orvane::script
