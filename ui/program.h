// The program's start: what main does, kept in the window library so that
// the start-up benchmark runs the very same code.
#pragma once

namespace orvane::ui {

// Opens the main window and runs the event loop until the last window has
// closed; returns the process's exit code.
int RunProgram(int argc, char* argv[]);

}  // namespace orvane::ui
