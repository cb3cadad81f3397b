// What the files of the Windows side share: the conversions to and from
// the system's UTF-16, the system's words for an error, and a handle that
// closes itself; not part of the layer's interface.
#pragma once

#include "platform.h"

#include <cstddef>
#include <string>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace orvane::platform::detail {

// The conversion calls take int lengths; longer text goes through in pieces
// of this size, which leaves space for the growth from one form to the other.
inline constexpr std::size_t ConversionPiece = std::size_t{1} << 28;

// UTF-16 -> UTF-8. Input that came from the system is well formed; a stray
// surrogate becomes U+FFFD rather than stopping the conversion.
std::string Narrow(std::wstring_view wide);

// UTF-8 -> UTF-16; a malformed sequence becomes U+FFFD.
std::wstring Widen(std::string_view text);

// The system's own words for an error code, as one sentence without its
// final period, so that callers can place it inside their own sentence.
std::string SystemReason(DWORD error);

// The system's words for the calling thread's last error.
Failure LastErrorFailure();

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        if (!valid())
            return true;
        const BOOL closed = ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

}  // namespace orvane::platform::detail
