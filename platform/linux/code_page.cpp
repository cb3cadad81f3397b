// The code page on Linux: the one the build names (ORVANE_CODEPAGE), read
// from iconv once into tables both ways.
#include "platform.h"
#include "platform_internal.h"
#include "utf8.h"

#include "build_settings.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include <iconv.h>

namespace orvane::platform {
namespace {

// The code page as two tables: byte -> character and back. A byte the code
// page leaves undefined stands for the character of the same number (as
// Windows does for the gaps in Windows-1252), so every byte survives a read
// and a write.
struct CodePage {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    bool asciiCompatible = true;

    CodePage()
    {
        std::array<bool, 256> defined{};
        iconv_t cd = iconv_open("UTF-32LE", ORVANE_CODEPAGE);
        for (unsigned b = 0; b < 256; ++b) {
            toUnicode[b] = b;
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            char in = static_cast<char>(b);
            unsigned char out[8] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0
                && outLeft == sizeof out - 4) {
                toUnicode[b]
                    = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
                defined[b] = true;
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        // Defined bytes first, so a gap's stand-in never hides a real mapping.
        for (unsigned b = 0; b < 256; ++b)
            if (defined[b])
                fromUnicode.emplace(toUnicode[b], static_cast<unsigned char>(b));
        for (unsigned b = 0; b < 256; ++b)
            if (!defined[b] && !fromUnicode.count(toUnicode[b]))
                fromUnicode.emplace(toUnicode[b], static_cast<unsigned char>(b));
            else if (!defined[b])
                toUnicode[b] = 0xFFFD;
        for (unsigned b = 0; b < 0x80; ++b)
            asciiCompatible = asciiCompatible && toUnicode[b] == b;
    }
};

const CodePage& ActiveCodePage()
{
    static const CodePage page;
    return page;
}

}  // namespace

std::string CodePageName() { return detail::CodePageWording(ORVANE_CODEPAGE); }

std::string Decode(std::string_view bytes)
{
    const CodePage& page = ActiveCodePage();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        utf8::Append(out, page.toUnicode[static_cast<unsigned char>(c)]);
    return out;
}

Encoded Encode(std::string_view text) { return EncodeInPlace(std::string(text)); }

Encoded EncodeInPlace(std::string text)
{
    const CodePage& page = ActiveCodePage();
    // Scripts are almost all ASCII: each run of it is skipped, or moved, whole.
    const auto endOfAscii = [&](std::size_t pos) { return page.asciiCompatible ? utf8::EndOfAscii(text, pos) : pos; };

    // Read through first, so that a failure is named from the text as given.
    for (std::size_t pos = endOfAscii(0); pos < text.size(); pos = endOfAscii(pos)) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        if (cp == utf8::Malformed)
            return {{}, detail::MalformedAt(text, start)};
        if (!page.fromUnicode.contains(cp))
            return {{}, detail::NotInCodePageAt(text, start, cp)};
    }

    // Each byte goes where the text has been read already.
    std::size_t to = endOfAscii(0);
    for (std::size_t from = to; from < text.size();) {
        const std::size_t end = endOfAscii(from);
        std::memmove(text.data() + to, text.data() + from, end - from);
        to += end - from;
        from = end;
        if (from < text.size())
            text[to++] = static_cast<char>(page.fromUnicode.at(utf8::Next(text, from)));
    }
    text.resize(to);
    return {std::move(text), std::nullopt};
}

}  // namespace orvane::platform
