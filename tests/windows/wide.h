// UTF-8 to the UTF-16 the wide Win32 calls take, for the tests' own calls.
#pragma once

#include <windows.h>

#include <string>

namespace orvane::testing {

inline std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                        static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n));
    return wide;
}

}  // namespace orvane::testing
