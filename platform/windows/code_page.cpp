// The code page on Windows: the system's ANSI code page, through its own
// conversions.
#include "platform.h"
#include "platform_internal.h"
#include "utf8.h"
#include "win32.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvane::platform {
namespace {

using detail::ConversionPiece;
using detail::Narrow;
using detail::Widen;

bool AnsiIsUtf8() { return ::GetACP() == CP_UTF8; }

// Whether the ANSI code page holds a character, asked of the system once per
// character; ASCII too, as not every code page keeps all of it.
class EncodabilityCache {
public:
    bool Encodable(char32_t cp)
    {
        if (cp < 0x80) {
            if (!asciiKnown_[cp]) {
                ascii_[cp] = Ask(cp);
                asciiKnown_[cp] = true;
            }
            return ascii_[cp];
        }
        const auto found = others_.find(cp);
        if (found != others_.end())
            return found->second;
        const bool encodable = Ask(cp);
        others_.emplace(cp, encodable);
        return encodable;
    }

private:
    static bool Ask(char32_t cp)
    {
        wchar_t units[2];
        int count = 1;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            count = 2;
        } else if (cp < 0x10000) {
            units[0] = static_cast<wchar_t>(cp);
        } else {
            return false;
        }
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes, nullptr,
                                            &usedDefault);
        return n > 0 && !usedDefault;
    }

    bool ascii_[0x80] = {};
    bool asciiKnown_[0x80] = {};
    std::unordered_map<char32_t, bool> others_;
};

// The first place in text that cannot be written: a character the ANSI code
// page cannot hold, or bytes that are not UTF-8, whichever comes first.
std::optional<Unencodable> FirstUnencodable(std::string_view text)
{
    EncodabilityCache cache;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        if (cp == utf8::Malformed)
            return detail::MalformedAt(text, start);
        if (!cache.Encodable(cp))
            return detail::NotInCodePageAt(text, start, cp);
    }
    return std::nullopt;
}

}  // namespace

std::string CodePageName()
{
    const UINT page = ::GetACP();
    if (page == CP_UTF8)
        return "UTF-8";
    return detail::CodePageWording("CP" + std::to_string(page));
}

std::string Decode(std::string_view bytes)
{
    if (AnsiIsUtf8())
        return std::string(bytes);
    std::wstring wide;
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), ConversionPiece);
        const int inLength = static_cast<int>(take);
        const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
        if (needed > 0) {
            const std::size_t at = wide.size();
            wide.resize(at + static_cast<std::size_t>(needed));
            ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, wide.data() + at, needed);
        }
        bytes.remove_prefix(take);
    }
    return Narrow(wide);
}

Encoded Encode(std::string_view text)
{
    Encoded result;
    // The system's conversion would write U+FFFD (or, in a UTF-8 code page,
    // the very bytes) for malformed text; it is refused here as on Linux.
    if (utf8::FirstMalformed(text) != std::string_view::npos) {
        result.failure = FirstUnencodable(text);
        return result;
    }
    if (AnsiIsUtf8()) {
        // The text is already in the system's code page.
        result.bytes.assign(text);
        return result;
    }

    // One call for the whole text (in pieces only beyond 256 Mi characters):
    // nearly every script fits, and this is fast however long it is.
    const std::wstring wide = Widen(text);
    bool refused = false;
    std::size_t done = 0;
    while (done < wide.size()) {
        std::size_t take = std::min(wide.size() - done, ConversionPiece);
        if (done + take < wide.size() && wide[done + take - 1] >= 0xD800 && wide[done + take - 1] <= 0xDBFF)
            --take;
        const int inLength = static_cast<int>(take);
        BOOL usedDefault = FALSE;
        const int needed = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + done, inLength, nullptr, 0,
                                                 nullptr, &usedDefault);
        if (needed <= 0 || usedDefault) {
            refused = true;
            break;
        }
        const std::size_t at = result.bytes.size();
        result.bytes.resize(at + static_cast<std::size_t>(needed));
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + done, inLength, result.bytes.data() + at,
                              needed, nullptr, nullptr);
        done += take;
    }
    if (!refused)
        return result;

    // Only now look for the character, one at a time, to name it and its line.
    result.bytes.clear();
    result.failure = FirstUnencodable(text);
    if (!result.failure)  // the system refused the whole but no single part of it
        result.failure = Unencodable{Unencodable::Kind::NotInCodePage, 0xFFFD, {}, 0, 1};
    return result;
}

Encoded EncodeInPlace(std::string text)
{
    // Every code page Windows runs in holds ASCII as it is, and a UTF-8 one
    // all of Unicode: there the text is its own bytes.
    if (AnsiIsUtf8() ? utf8::FirstMalformed(text) == std::string_view::npos : utf8::EndOfAscii(text, 0) == text.size())
        return {std::move(text), std::nullopt};
    return Encode(text);
}

}  // namespace orvane::platform
