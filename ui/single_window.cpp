#include "single_window.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace orvane::ui {
namespace {

#ifdef Q_OS_WIN
bool UnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}
#endif

}  // namespace

void BringForward(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    // Windows lets the process that has the foreground (the operator has just
    // clicked in it) hand the foreground on to a window of its own.
    ::SetForegroundWindow(reinterpret_cast<HWND>(window->winId()));
    // Wine leaves the activation of a framed window to the X window manager,
    // which takes no such request from a Windows program but activates a
    // window that is mapped anew.
    if (UnderWine()) {
        window->hide();
        window->show();
    }
#endif
}

}  // namespace orvane::ui
