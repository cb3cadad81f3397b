// Opening a file with its application on Windows: ShellExecuteA.
#include "platform.h"

#include <cstdint>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace orvane::platform {

OpenVerdict System::OpenWithAssociatedApplication(const std::string& path, WindowHandle owner) const
{
    // The verb "Open", no parameters, a normal window. The path is converted
    // with Encode's no-best-fit rule: a name the code page cannot hold is
    // reported as not found rather than opened as a look-alike.
    const Encoded ansi = Encode(path);
    if (ansi.failure || ansi.bytes.find('\0') != std::string::npos)
        return OpenVerdict(shell_code::FileNotFound);
    const HINSTANCE result
        = ::ShellExecuteA(reinterpret_cast<HWND>(owner), "Open", ansi.bytes.c_str(), "", "", SW_SHOWNORMAL);
    // ShellExecuteA's answer is there when it returns.
    return OpenVerdict(static_cast<int>(reinterpret_cast<std::intptr_t>(result)));
}

}  // namespace orvane::platform
