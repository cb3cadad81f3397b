/*
 * Builds the wording shown to the operator and a few path helpers, and gives access to the shared
 * System object. The functions keep no state between calls; the one lasting object is the System
 * that NativeSystem() hands out. QuotedPath() goes over a path twice, first to decide whether it
 * can be shown as it is, then to escape it where it cannot. In detail, SizeText() feeds the
 * refusal of an oversized file, and two builders fill an Unencodable for malformed text and for a
 * character outside the code page.
 */
#include "platform.h"
#include "platform_internal.h"
#include "replace_policy.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

std::string DirectoryOf(std::string_view path)
{
#ifdef _WIN32
    const auto separator = path.find_last_of("\\/");
#else
    const auto separator = path.rfind('/');
#endif
    if (separator == std::string_view::npos)
        return ".";
    // A root keeps its separator: "C:" alone is the drive's current directory.
    const bool root = separator == 0 || (PathSeparator == '\\' && separator == 2 && path[1] == ':');
    // "/a" gives "/" and "/a/b" gives "/a"; on Windows "C:\x" gives "C:\", its separator being at
    // index 2 after a colon.
    return std::string(path.substr(0, root ? separator + 1 : separator));
}

std::string AsClause(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

const System& NativeSystem()
{
    // Constructed on the first call, so it can be used while other statics are still being
    // initialised.
    static const System system;
    return system;
}

namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The byte must come in unsigned: a negative char would be widened with its sign and print as
// eight hex digits instead of two.
void AppendByteEscape(std::string& out, unsigned char byte)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    out += buffer;
}

}  // namespace

Status System::ReplaceWholeFile(const std::string& path, std::string_view bytes) const
{
    // Goes through the virtual overload, so a System that overrides that one receives these writes
    // too.
    detail::BytesAtHand source(bytes);
    return ReplaceWholeFile(path, source);
}

std::string QuotedPath(std::string_view path)
{
    // One malformed sequence or control character switches the whole path to the escaped form.
    // Until then a backslash stays single: on Linux a\b is shown as it is, but with a line feed
    // after it becomes a\\b\x0A.
    bool plain = true;
    for (std::size_t pos = 0; pos < path.size() && plain;) {
        const char32_t cp = utf8::Next(path, pos);
        plain = cp != utf8::Malformed && !IsControl(cp);
    }
    std::string out = "'";
    if (plain) {
        out.append(path);
    } else {
        for (std::size_t pos = 0; pos < path.size();) {
            const std::size_t start = pos;
            const char32_t cp = utf8::Next(path, pos);
            if (cp == utf8::Malformed || IsControl(cp)) {
                // A character may span several bytes, each escaped by itself: U+0085 is shown as
                // \xC2\x85.
                for (std::size_t i = start; i < pos; ++i)
                    AppendByteEscape(out, static_cast<unsigned char>(path[i]));
            } else if (cp == '\\' && PathSeparator != '\\') {
                out += "\\\\";
            } else {
                out.append(path, start, pos - start);
            }
        }
    }
    out += '\'';
    return out;
}

std::string CodePointName(char32_t codePoint)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

namespace detail {

// "cp1252" and "WINDOWS-1252" both become "Windows-1252"; a name such as "UTF-8", or "CP" followed
// by anything but digits, comes back unchanged.
std::string CodePageWording(std::string_view systemName)
{
    const auto startsWith = [systemName](std::string_view prefix) {
        // The size test comes first because std::equal reads as many characters of the name as the
        // prefix has.
        return systemName.size() > prefix.size()
               && std::equal(prefix.begin(), prefix.end(), systemName.begin(), [](char a, char b) {
                      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                  });
    };
    std::string_view number;
    if (startsWith("WINDOWS-"))
        number = systemName.substr(8);
    else if (startsWith("CP"))
        number = systemName.substr(2);
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(systemName);
    return "Windows-" + std::string(number);
}

std::string SizeText(std::uint64_t bytes)
{
    static constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so 2048 TiB stays in TiB.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char buffer[32];
    // A whole value is shown without decimals: 2048 bytes give "2 KiB", 1536 give "1.5 KiB".
    if (value == static_cast<double>(static_cast<std::uint64_t>(value)))
        std::snprintf(buffer, sizeof buffer, "%.0f %s", value, units[unit]);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f %s", value, units[unit]);
    return buffer;
}

std::string TooLargeReason(std::uint64_t size, std::uint64_t limit)
{
    std::string reason = "it is larger than " + SizeText(limit);
    // A size of 0 leaves the count out; otherwise it is given in exact bytes, since a file one
    // byte over the limit would round to the limit itself.
    if (size > 0)
        reason += " (" + std::to_string(size) + " bytes)";
    return reason;
}

std::string NoMemoryReason() { return "there is not enough memory to read it"; }

Unencodable MalformedAt(std::string_view text, std::size_t pos)
{
    Unencodable failure;
    failure.kind = Unencodable::Kind::MalformedUtf8;
    failure.sequence = std::string(utf8::MalformedSequenceAt(text, pos));
    failure.offset = pos;
    failure.line = utf8::LineAt(text, pos);
    return failure;
}

Unencodable NotInCodePageAt(std::string_view text, std::size_t pos, char32_t codePoint)
{
    // The values follow the order of Unencodable's fields; the empty one is sequence, used only
    // for malformed text.
    return Unencodable{Unencodable::Kind::NotInCodePage, codePoint, {}, pos, utf8::LineAt(text, pos)};
}

}  // namespace detail
}  // namespace orvane::platform
