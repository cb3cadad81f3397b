// Helpers both sides of the platform layer use to word their failures; not
// part of the layer's interface.
#pragma once

#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace orvane::platform::detail {

// "512 bytes", "64 KiB", "1 MiB", "2.5 GiB".
std::string SizeText(std::uint64_t bytes);

// Why a file larger than what may be read is refused: "it is larger than
// 1 MiB (1048577 bytes)"; size 0 when it is not known (the file grew while
// it was read).
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit);

// Why a file that would fit the limit could not be read: no memory for it.
std::string NoMemoryReason();

// How a code page is named to the operator, whichever way the system spells
// it: a Windows code page as "Windows-1252" (from "WINDOWS-1252", "cp1252" or
// "CP1252"), any other name as it is.
std::string CodePageWording(std::string_view systemName);

// The failure for text that is not well-formed UTF-8 at offset pos.
Unencodable MalformedAt(std::string_view text, std::size_t pos);
// The failure for the character at offset pos, which the code page lacks.
Unencodable NotInCodePageAt(std::string_view text, std::size_t pos, char32_t codePoint);

// Reads a file through readSome(buffer, want), which gives the bytes read
// (0 at its end) or the system's failure, and never holds more than maxBytes
// + 1: a file that grows while it is read is judged by what it gave, and one
// whose size cannot be had in memory is a failure, not the process's end.
// expected is the size the file said it had.
template <typename ReadSome>
Result<std::string> ReadAtMost(std::uint64_t expected, std::size_t maxBytes, ReadSome readSome)
{
    try {
        std::string content;
        content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected, maxBytes + std::uint64_t{1})));
        char buffer[65536];
        for (;;) {
            const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - content.size());
            const Result<std::size_t> got = readSome(buffer, want);
            if (!got)
                return Fail(got.reason());
            if (got.value() == 0)
                return content;
            content.append(buffer, got.value());
            if (content.size() > maxBytes)
                return Fail(TooLargeReason(0, maxBytes));
        }
    } catch (const std::bad_alloc&) {
        return Fail(NoMemoryReason());
    }
}

}  // namespace orvane::platform::detail
