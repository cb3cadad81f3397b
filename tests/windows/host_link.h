// Symbolic links of the host, for the tests that run under Wine. Wine makes
// no Windows links (CreateSymbolicLinkW does nothing there), but it shows a
// link of the Linux file system as the file it leads to, which is what a
// Windows link looks like to a program that does not ask. This program's
// code runs on the Linux kernel, so it makes such links as a Linux program
// does, with the system call.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orvane::testing {

// The Linux path of an existing Windows path, when running under Wine.
inline std::optional<std::string> HostPath(const std::wstring& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return std::nullopt;
    char* unix = convert(path.c_str());
    if (!unix)
        return std::nullopt;
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

inline long LinuxCall(long number, const void* first, const void* second, long third = 0)
{
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(first), "S"(second), "d"(third) : "rcx", "r11", "memory");
    return result;
}

// symlink(target, link), with Linux paths.
inline bool MakeHostLink(const std::string& target, const std::string& link)
{
    return LinuxCall(88, target.c_str(), link.c_str()) == 0;
}

// readlink(link), with a Linux path; empty when it is no link.
inline std::string ReadHostLink(const std::string& link)
{
    char buffer[4096];
    const long n = LinuxCall(89, link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace orvane::testing
