/*
 * Joins paths, names code points, and converts between UTF-8 and code points one character at a
 * time. Append writes back what Next reads from well-formed text, and Next moves the caller's
 * position so that a loop can walk a string.
 */
#include "platform.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>

namespace orvane::platform {

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    path.push_back(PathSeparator);
    path.append(name);
    return path;
}

std::string CodePointName(char32_t codePoint)
{
    char buffer[16];
    // Pads to four hex digits: 0x41 gives U+0041, 0x1F600 gives U+1F600. Even eight digits fit the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

namespace utf8 {

// pos must be below text.size(). A rejected sequence yields 0xFFFD and moves pos by one byte, so a
// caller's loop still advances.
char32_t Next(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 1;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        cp = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0x80) {
        ++pos;
        return 0xFFFD;
    }
    if (length > 1) {
        if (pos + length > text.size()) {
            ++pos;
            return 0xFFFD;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(pos + i) & 0xC0) != 0x80) {
                ++pos;
                return 0xFFFD;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (byte(pos + i) & 0x3F);
        }
    }
    pos += length;
    return cp;
}

void Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: its top bits are 3, its low six 0x29.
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

// A newline belongs to the line it ends: in "a\nb", pos 1 gives 1 and pos 2 gives 2. pos may equal
// text.size() but not pass it.
std::size_t LineAt(std::string_view text, std::size_t pos)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

}  // namespace utf8
}  // namespace orvane::platform
