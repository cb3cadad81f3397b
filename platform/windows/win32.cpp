/*
 * Converts text between UTF-16 and UTF-8 and puts Windows error codes into words. Both conversions
 * loop over pieces: measure the output, grow the result, convert into the new space, drop the
 * piece from the view. LastErrorFailure hands the thread's error code to SystemReason, which
 * passes the system's message through Narrow.
 */
#include "win32.h"

#include <algorithm>

namespace orvane::platform::detail {

std::string Narrow(std::wstring_view wide)
{
    std::string out;
    while (!wide.empty()) {
        std::size_t take = std::min(wide.size(), ConversionPiece);
        // Keep a surrogate pair in one piece.
        if (take < wide.size() && wide[take - 1] >= 0xD800 && wide[take - 1] <= 0xDBFF)
            --take;
        // At most 2^28 units, so the cast fits an int, and even three bytes per unit (805306368)
        // keep needed in range.
        const int inLength = static_cast<int>(take);
        const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, nullptr, 0, nullptr, nullptr);
        if (needed <= 0)
            break;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(needed));
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, out.data() + at, needed, nullptr, nullptr);
        wide.remove_prefix(take);
    }
    return out;
}

std::wstring Widen(std::string_view text)
{
    std::wstring out;
    while (!text.empty()) {
        std::size_t take = std::min(text.size(), ConversionPiece);
        // Back up to the start of a sequence so that none is split.
        while (take < text.size() && take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
            --take;
        // A full piece of nothing but continuation bytes backs up to zero; taking it whole keeps
        // the loop advancing.
        if (take == 0)
            take = std::min(text.size(), ConversionPiece);
        const int inLength = static_cast<int>(take);
        const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, nullptr, 0);
        if (needed <= 0)
            break;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(needed));
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, out.data() + at, needed);
        text.remove_prefix(take);
    }
    return out;
}

std::string SystemReason(DWORD error)
{
    // FormatMessageW allocates this buffer and stores its address here, so it is released with
    // LocalFree once copied.
    wchar_t* buffer = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string reason;
    if (length > 0 && buffer)
        reason = Narrow(std::wstring_view(buffer, length));
    if (buffer)
        ::LocalFree(buffer);
    reason = AsClause(std::move(reason));
    if (reason.empty())
        reason = "system error " + std::to_string(error);
    return reason;
}

// Call this straight after the failed call: another system call in between may replace the error
// code.
Failure LastErrorFailure() { return Fail(SystemReason(::GetLastError())); }

}  // namespace orvane::platform::detail
