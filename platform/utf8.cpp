/*
 * Decodes, checks and writes UTF-8, counts its lines and converts UTF-16 to it. Next is the one
 * strict decoder; FirstMalformed runs it only where EndOfAscii stops, so checking mostly ASCII
 * text is little more than a scan. The block loops take whole blocks and a plain loop finishes the
 * rest, so results are the same with or without SSE2. FromUtf16 alternates between copying a run
 * of ASCII and encoding what ended it. No state is kept between calls: positions and output
 * buffers are the caller's.
 */
#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::platform {
namespace utf8 {

// Needs pos < text.size(): the lead byte is read before any length check.
char32_t Next(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The well-formed sequences (the Unicode standard's table 3-7): the lead
    // decides the length and the range the second byte must fall in, which
    // is what excludes overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    char32_t cp = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        // With A0 as second byte, E0 starts at U+0800, the first value that needs three bytes;
        // with 9F, ED ends at U+D7FF, just below the surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++pos;
        return Malformed;
    }
    // Each further byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC. A text that ends early
    // leaves i short of length.
    std::size_t i = 1;
    for (; i < length && pos + i < text.size(); ++i) {
        const unsigned char b = byte(pos + i);
        if (b < low || b > high)
            break;
        cp = (cp << 6) | (b & 0x3F);
        // Only the second byte has a narrowed range; those after it may be anything from 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    // The byte that broke the sequence is not consumed: in E2 82 41, pos moves two and the 41 is
    // read next as a letter.
    pos += i;
    return i == length ? cp : Malformed;
}

std::size_t EndOfAscii(std::string_view text, std::size_t pos)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time: their high bits, gathered, are all clear.
    while (pos + 16 <= text.size()
           && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos))) == 0)
        pos += 16;
#endif
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    while (pos + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (word & highBits)
            break;
        pos += 8;
    }
    // Finds the exact byte inside the block that stopped the loops above, and covers a tail
    // shorter than eight.
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        ++pos;
    return pos;
}

std::size_t FirstMalformed(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        pos = EndOfAscii(text, pos);
        if (pos == text.size())
            break;
        // Next moves pos even when it fails, so the start is kept for the answer.
        const std::size_t start = pos;
        if (Next(text, pos) == Malformed)
            return start;
    }
    return std::string_view::npos;
}

// May span more than Next skips: for ED A0 80 Next moves one byte, while this returns all three.
std::string_view MalformedSequenceAt(std::string_view text, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < text.size() && end - pos < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return text.substr(pos, end - pos);
}

// cp must be a real character: neither a surrogate nor Malformed is turned away here. U+00E9
// becomes C3 A9.
void Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t LineFeeds(std::string_view text)
{
    std::size_t count = 0;
    std::size_t pos = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each lane counting its line feeds for up to
    // 255 rounds before the lanes are summed.
    const __m128i feed = _mm_set1_epi8('\n');
    while (text.size() - pos >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t round = 0; round < 255 && text.size() - pos >= 16; ++round, pos += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
            // A match compares as FF, which is -1, so subtracting it adds one to that lane; a
            // 256th round could wrap a lane to zero.
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, feed));
        }
        // Gives one sum for each half of the register, at most 8 * 255 = 2040, so the 16-bit
        // extract loses nothing.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    return count
           + static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n'));
}

// A line feed at pos itself is not counted: it belongs to the line it ends.
std::size_t LineAt(std::string_view text, std::size_t pos) { return 1 + LineFeeds(text.substr(0, pos)); }

namespace {

// The end of the run of ASCII units that starts at from, eight units at a time.
const char16_t* EndOfAsciiUnits(const char16_t* from, const char16_t* const end)
{
    // A unit is ASCII when its top nine bits are clear; the mask tests four units at once.
    constexpr std::uint64_t notAscii = 0xFF80FF80FF80FF80U;
    while (end - from >= 8) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, from, sizeof low);
        std::memcpy(&high, from + 4, sizeof high);
        if ((low | high) & notAscii)
            break;
        from += 8;
    }
    while (from < end && *from < 0x80)
        ++from;
    return from;
}

// Writes the ASCII units [from, end) as bytes at to.
void NarrowAscii(const char16_t* from, const char16_t* const end, char* to)
{
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16, to += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
        // The pack saturates instead of truncating, so it is exact only because the units are all
        // below 0x80.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
    }
#endif
    while (from < end)
        *to++ = static_cast<char>(*from++);
}

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

char* Put(char* to, std::string_view bytes)
{
    for (const char c : bytes)
        *to++ = c;
    return to;
}

}  // namespace

// out needs room for the worst case up front, as no write is checked against its size, and no
// terminator is added.
std::size_t FromUtf16(std::u16string_view text, char* const out, const Utf16StandIns& standIns)
{
    const char16_t* from = text.data();
    const char16_t* const end = from + text.size();
    char* to = out;
    while (from < end) {
        const char16_t* const ascii = EndOfAsciiUnits(from, end);
        NarrowAscii(from, ascii, to);
        to += ascii - from;
        from = ascii;
        if (from == end)
            break;
        const char16_t c = *from++;
        if (c == 0x2028) {
            to = Put(to, standIns.lineSeparator);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (IsHighSurrogate(c) && from < end && IsLowSurrogate(*from)) {
            // Also consumes the low half. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            const char32_t code = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{*from++} - 0xDC00);
            *to++ = static_cast<char>(0xF0 | (code >> 18));
            *to++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (IsSurrogate(c)) {
            // Only this unit is consumed, so whatever follows a lone high surrogate is still
            // converted on its own.
            to = Put(to, standIns.unpaired);
        } else {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(to - out);
}

}  // namespace utf8
}  // namespace orvane::platform
