// The real system with the desktop it runs on: what the windows use. It is a
// target of its own because reaching the desktop needs the window system's
// library (xcb on Linux), which the toolkit-free core never links.
#pragma once

#include "platform.h"

namespace orvane::platform {

class DesktopSystem : public System {
public:
    // Windows: the desktop's own Windows+M, as three synthetic key events.
    // X11: every client the window manager lists is iconified. Nowhere else
    // (an offscreen or Wayland session) is there a desktop to reach.
    void MinimiseDesktopWindows() const override;
};

const DesktopSystem& NativeDesktopSystem();

}  // namespace orvane::platform
