// UTF-8 helpers shared by both sides of the platform layer, and the one
// conversion to UTF-8 from UTF-16 (the windows' text).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::platform::utf8 {

// What Next() returns for bytes that are not well-formed UTF-8. It is no
// character at all (beyond U+10FFFF), so it cannot be mistaken for one.
inline constexpr char32_t Malformed = 0xFFFFFFFF;

// Reads the character at text[pos] and advances pos past it. Decoding is
// strict: overlong forms, surrogates (U+D800 to U+DFFF), values beyond
// U+10FFFF, bytes that cannot begin a character (80 to BF, C0, C1, F5 to FF)
// and sequences cut short all give Malformed, and pos then moves past the
// longest start of a valid sequence there (at least one byte), so decoding
// always moves on.
char32_t Next(std::string_view text, std::size_t& pos);

// The position of the first byte at or after pos that is not ASCII (or the
// end): most text is ASCII, and this skips it eight bytes at a time.
std::size_t EndOfAscii(std::string_view text, std::size_t pos);

// The offset of the first byte at which text is not well-formed UTF-8, or
// std::string_view::npos when all of it is.
std::size_t FirstMalformed(std::string_view text);

// The bytes to show for a malformed sequence at pos: the byte there and the
// continuation bytes that follow it, at most four in all.
std::string_view MalformedSequenceAt(std::string_view text, std::size_t pos);

void Append(std::string& out, char32_t codePoint);

// How many line feeds the text holds.
std::size_t LineFeeds(std::string_view text);

// 1 + the number of line feeds before pos.
std::size_t LineAt(std::string_view text, std::size_t pos);

// How FromUtf16 writes the units that are not a character of their own.
// Each stand-in is at most MostBytesPerUtf16Unit bytes.
struct Utf16StandIns {
    std::string_view lineSeparator = "\xE2\x80\xA8";  // for U+2028, itself by default
    std::string_view unpaired = "\xEF\xBF\xBD";       // for a surrogate without its other half: U+FFFD
};

// No unit of UTF-16 gives more than three bytes of UTF-8 (a pair gives four
// for its two).
inline constexpr std::size_t MostBytesPerUtf16Unit = 3;

// Writes text, UTF-16, at out as UTF-8 and returns the bytes written: at
// most MostBytesPerUtf16Unit for each unit. Scripts are almost all ASCII,
// so a run of it goes sixteen units at a time.
std::size_t FromUtf16(std::u16string_view text, char* out, const Utf16StandIns& standIns = {});

}  // namespace orvane::platform::utf8
