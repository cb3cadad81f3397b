// The running program on Windows: where its file is, and how it takes a
// write beyond the file-size limit.
#include "platform.h"
#include "win32.h"

#include <string>

namespace orvane::platform {

using detail::LastErrorFailure;
using detail::Narrow;

Result<std::string> System::ExecutableDirectory() const
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return LastErrorFailure();
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        // Truncated: the whole name did not fit.
        buffer.assign(buffer.size() * 2, L'\0');
    }
    const auto separator = buffer.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return Fail("the system reports the program's file as " + QuotedPath(Narrow(buffer))
                    + ", which names no directory");
    buffer.resize(separator);
    return Narrow(buffer);
}

void PrepareProcess()
{
    // Windows has no signal for a file-size limit: a failed write is an error.
}

}  // namespace orvane::platform
