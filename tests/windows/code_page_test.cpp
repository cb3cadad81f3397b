// The ANSI code page as Wine's Windows sees it: Windows-1252.
#include "platform.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace orvane::platform {
namespace {

// Checks the conversions between ANSI bytes and UTF-8 text: Decode turns bytes into text, and
// Encode gives either the bytes or a failure that holds a code point and its line. The tests cover
// single characters, a round trip of the 256 byte values, refusals and a very large script. They
// compare code points by splitting the text here, which relies on utf8::Next to move the position
// forward.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t pos = 0; pos < text.size();)
        points.push_back(utf8::Next(text, pos));
    return points;
}

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(AnsiCodePage, IsWindows1252)
{
    EXPECT_EQ(::GetACP(), 1252u);
    EXPECT_EQ(CodePageName(), "Windows-1252");
}

// The count alone would miss two bytes that decode to the same character. Writing back catches
// that, since Encode could return just one of the two.
TEST(AnsiCodePage, EveryByteIsOneCharacterAndWritesBackAsItself)
{
    const std::string bytes = AllBytes();
    const std::string text = Decode(bytes);
    ASSERT_EQ(CodePoints(text).size(), 256u);

    const Encoded encoded = Encode(text);
    ASSERT_FALSE(encoded.failure) << CodePointName(encoded.failure->codePoint);
    EXPECT_EQ(encoded.bytes, bytes);
}

TEST(AnsiCodePage, DecodesBytesToTheirCharacters)
{
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        // Built with a length, not from a C string, so that byte 0x00 gives one byte and not an
        // empty string.
        const std::vector<char32_t> points = CodePoints(Decode(std::string(1, static_cast<char>(c.byte))));
        ASSERT_EQ(points.size(), 1u) << "byte " << int(c.byte);
        EXPECT_EQ(CodePointName(points[0]), CodePointName(c.codePoint)) << "byte " << int(c.byte);
    }
}

TEST(AnsiCodePage, EncodesCharactersToTheirBytes)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"\xC3\xA9", "\xE9"},                        // é
        {"\xE2\x82\xAC", "\x80"},                    // €
        {"a?b\r\n", "a?b\r\n"},                      // a question mark of the text's own
        {"caf\xC3\xA9\n\xC5\xB8", "caf\xE9\n\x9F"},  // Ÿ
        {"", ""},
    };
    for (const Case& c : cases) {
        const Encoded encoded = Encode(c.text);
        ASSERT_FALSE(encoded.failure) << c.text;
        EXPECT_EQ(encoded.bytes, c.bytes) << c.text;
    }
}

TEST(AnsiCodePage, RefusesCharactersWithoutAByteOfTheirOwn)
{
    struct Case {
        const char* what;
        std::string text;
        char32_t codePoint;
        std::size_t line;
    };
    const Case cases[] = {
        {"CJK", "\xE4\xB8\xAD", 0x4E2D, 1},
        {"emoji on line 3", "one\ntwo\nthree \xF0\x9F\x98\x80", 0x1F600, 3},
        {"no best fit to A", "x\r\n\xC4\x80", 0x0100, 2},
        {"the first of two", "?\n\xE4\xB8\xAD\n\xF0\x9F\x98\x80", 0x4E2D, 2},
    };
    for (const Case& c : cases) {
        const Encoded encoded = Encode(c.text);
        ASSERT_TRUE(encoded.failure) << c.what;
        EXPECT_EQ(CodePointName(encoded.failure->codePoint), CodePointName(c.codePoint)) << c.what;
        EXPECT_EQ(encoded.failure->line, c.line) << c.what;
        EXPECT_TRUE(encoded.bytes.empty()) << c.what;
    }
}

// A script of 30 MB: the whole goes through in one call, and only a refusal
// makes Encode look at it character by character.
TEST(AnsiCodePage, LargeScripts)
{
    std::string line = "sv_mapcycle_map \"caf\xC3\xA9\"\r\n";
    std::string text;
    std::size_t lines = 0;
    while (text.size() < 30u << 20) {
        text += line;
        ++lines;
    }
    const auto start = std::chrono::steady_clock::now();

    const Encoded encoded = Encode(text);
    ASSERT_FALSE(encoded.failure);
    // A line takes 25 bytes in UTF-8 and 24 encoded, as é goes from two bytes to one, so the total
    // drops by one byte a line.
    EXPECT_EQ(encoded.bytes.size(), text.size() - lines);
    EXPECT_EQ(Decode(encoded.bytes), text);

    text += "\xE4\xB8\xAD";
    const Encoded refused = Encode(text);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->codePoint, 0x4E2Du);
    // The text ended in a line break, so the added character starts a new line.
    EXPECT_EQ(refused.failure->line, lines + 1);

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace orvane::platform
