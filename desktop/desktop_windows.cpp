// Windows: the desktop's own Windows+M shortcut, as synthetic key events.
#include "desktop.h"

#include <QGuiApplication>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace orvane::desktop {
namespace {

class Native : public Desktop {
public:
    void MinimiseAllWindows() const override;
};

}  // namespace

void Native::MinimiseAllWindows() const
{
    // Not from a program on the offscreen platform, which has no desktop.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    constexpr BYTE LeftWindowsKey = 0x5B;  // VK_LWIN
    constexpr BYTE LetterM = 0x4D;
    // The shell acts on Windows+M as soon as M goes down; M is never let up,
    // so exactly three events are sent.
    ::keybd_event(LeftWindowsKey, 0, 0, 0);
    ::keybd_event(LetterM, 0, 0, 0);
    ::keybd_event(LeftWindowsKey, 0, KEYEVENTF_KEYUP, 0);
}

const Desktop& NativeDesktop()
{
    static const Native desktop;
    return desktop;
}

}  // namespace orvane::desktop
