// The desktop the windows run on, apart from the toolkit-free system calls
// (platform.h): reaching it takes Qt's own connection to the window system
// (and xcb on Linux), which the core never links.
#pragma once

namespace orvane::desktop {

class Desktop {
public:
    virtual ~Desktop() = default;

    // Minimises every window open on the desktop at this moment, as the
    // Windows+M shortcut does.
    virtual void MinimiseAllWindows() const = 0;
};

// The desktop Qt is connected to. Windows: the desktop's own Windows+M, as
// three synthetic key events. X11: every client the window manager lists is
// iconified. Nowhere else (an offscreen or Wayland session) is there a
// desktop to reach, and it does nothing.
const Desktop& NativeDesktop();

// A desktop that is never reached: for windows that share their display
// with others, as tests and benchmarks do.
const Desktop& NoDesktop();

}  // namespace orvane::desktop
