// The desktop the tool starts on. Toolkit-free, like the rest of the layer.
#pragma once

namespace orvane::platform {

// Minimises every window open on the desktop at this moment, as the
// Windows+M shortcut does. Does nothing where there is no desktop to reach
// (no X display, a Wayland-only session, no window manager listing clients).
void MinimiseDesktopWindows();

}  // namespace orvane::platform
