#include "platform.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(CodePage, EveryByteIsOneCharacterAndComesBackAsTheSameByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string text = Decode(all);
    const Encoded back = Encode(text);
    ASSERT_FALSE(back.failure) << CodePointName(back.failure->codePoint);
    EXPECT_EQ(back.bytes, all);
}

TEST(CodePage, WindowsLatinCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII ?", "plain ASCII ?"},
        {"\xC3\xA9", "\xE9"},          // é
        {"\xE2\x82\xAC", "\x80"},      // €
        {"\xE2\x80\x9C", "\x93"},      // left double quotation mark
        {"\xC5\xB8", "\x9F"},          // Ÿ
        {"\xC2\x81", "\x81"},          // a gap of Windows-1252 keeps its byte
        {"", ""},
    };
    for (const auto& [utf8, bytes] : cases) {
        const Encoded encoded = Encode(utf8);
        EXPECT_FALSE(encoded.failure) << utf8;
        EXPECT_EQ(encoded.bytes, bytes) << utf8;
        EXPECT_EQ(Decode(bytes), utf8);
    }
}

TEST(CodePage, RefusesWhatItCannotRepresentInsteadOfSubstituting)
{
    struct Case {
        std::string text;
        char32_t codePoint;
        std::size_t line;
    } const cases[] = {
        {"\xE4\xB8\xAD", 0x4E2D, 1},                          // CJK
        {"a\r\nb\r\n\xF0\x9F\x98\x80 smile", 0x1F600, 3},     // emoji, beyond the BMP
        {"A\xC4\x80", 0x0100, 1},                             // Ā has no best-fit 'A'
        {"ok\r\n\xC3\xA9\r\n\xE2\x84\xA2\xCE\xA9", 0x03A9, 3}, // ™ is in the code page, Ω is not
    };
    for (const Case& c : cases) {
        const Encoded encoded = Encode(c.text);
        ASSERT_TRUE(encoded.failure) << c.text;
        EXPECT_EQ(encoded.failure->codePoint, c.codePoint) << c.text;
        EXPECT_EQ(encoded.failure->line, c.line) << c.text;
        EXPECT_TRUE(encoded.bytes.empty());
    }
}

TEST(CodePage, NamesCharactersTheUsualWay)
{
    EXPECT_EQ(CodePointName(0x4E2D), "U+4E2D");
    EXPECT_EQ(CodePointName(0xE9), "U+00E9");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

TEST(Paths, JoinAddsOneSeparatorAndNothingElse)
{
    const std::string sep(1, PathSeparator);
    EXPECT_EQ(JoinPath("dir", "Init.TXT"), "dir" + sep + "Init.TXT");
    EXPECT_EQ(JoinPath("dir" + sep, "Init.TXT"), "dir" + sep + sep + "Init.TXT");
}

}  // namespace
}  // namespace orvane::platform
