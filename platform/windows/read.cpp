// Reading a file whole on Windows, and whether a name exists.
#include "platform.h"
#include "platform_internal.h"
#include "win32.h"

#include <algorithm>
#include <cstdint>

namespace orvane::platform {

using detail::Handle;
using detail::LastErrorFailure;
using detail::SystemReason;
using detail::Widen;

Result<std::string> System::ReadWholeFile(const std::string& path, std::size_t maxBytes) const
{
    const std::wstring wide = Widen(path);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // Opened without backup semantics, a directory is "access denied".
        if (const DWORD attributes = ::GetFileAttributesW(wide.c_str());
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail("it is a directory, not a regular file");
        return Fail(SystemReason(error));
    }
    // A pipe or a device ("\\.\pipe\...", "NUL", "CON") is no file to read whole.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return Fail("it is a pipe or a device, not a regular file");
    // The size of the file opened, not of whatever has the name now.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        return Fail(detail::TooLargeReason(static_cast<std::uint64_t>(size.QuadPart), maxBytes));
    return detail::ReadAtMost(static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart, 0)), maxBytes,
                              [&file](char* buffer, std::size_t want) -> Result<std::size_t> {
                                  DWORD got = 0;
                                  if (!::ReadFile(file.get(), buffer, static_cast<DWORD>(want), &got, nullptr))
                                      return LastErrorFailure();
                                  return std::size_t{got};
                              });
}

bool System::Exists(const std::string& path) const
{
    return ::GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace orvane::platform
