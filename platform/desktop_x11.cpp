// X11: iconify every client the window manager lists, the ICCCM way (a
// WM_CHANGE_STATE message to the root window, which XIconifyWindow sends).
#include "desktop.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace orvane::platform {
namespace {

// Xlib's default handler ends the process on a protocol error; a client
// window may vanish while we work, which is no reason to stop.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

void IconifyClientsOf(Display* display, int screen)
{
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList == None)
        return;  // no EWMH window manager has ever run on this display
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units; a list of a million windows is plenty.
    const int status = XGetWindowProperty(display, RootWindow(display, screen), clientList, 0, 1L << 20, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    if (status == Success && type == XA_WINDOW && format == 32 && data) {
        // Format-32 properties come back as an array of long, whatever long's size.
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            XIconifyWindow(display, static_cast<Window>(windows[i]), screen);
    }
    if (data)
        XFree(data);
}

}  // namespace

void DesktopSystem::MinimiseDesktopWindows() const
{
    // Only where Qt itself talks to this X server: never on the offscreen
    // platform, and Wayland gives no client a way to minimise other windows.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return;  // Wayland-only, or no desktop at all
    Display* display = XOpenDisplay(name);
    if (!display)
        return;
    const auto previous = XSetErrorHandler(IgnoreXError);
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        IconifyClientsOf(display, screen);
    // A round trip: the window manager has every request before the caller
    // goes on to map its own window, so that window is never among them.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

const DesktopSystem& NativeDesktopSystem()
{
    static const DesktopSystem system;
    return system;
}

}  // namespace orvane::platform
