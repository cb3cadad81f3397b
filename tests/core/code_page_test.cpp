#include "file_messages.h"
#include "platform.h"
#include "platform_internal.h"
#include "utf8.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(CodePage, EveryByteIsOneCharacterAndComesBackAsTheSameByte)
{
    std::string all;
    // An int counter, since an unsigned char could never reach 256 and the loop would not end.
    // Byte 0 is included, so the text has a NUL inside it and must be handled by length.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // If two bytes decoded to the same character, Encode could give back only one of them and the
    // comparison would fail.
    const std::string text = Decode(all);
    const Encoded back = Encode(text);
    ASSERT_FALSE(back.failure) << CodePointName(back.failure->codePoint);
    EXPECT_EQ(back.bytes, all);
}

TEST(CodePage, WindowsLatinCharacters)
{
    // In the last case é takes two bytes at offset 12 and becomes one, so the quote after it moves
    // from 14 to 13. The three-byte quotation mark then shortens the text by two more, and "ok"
    // moves from 28 to 25.
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII ?", "plain ASCII ?"},
        {"\xC3\xA9", "\xE9"},      // é
        {"\xE2\x82\xAC", "\x80"},  // €
        {"\xE2\x80\x9C", "\x93"},  // left double quotation mark
        {"\xC5\xB8", "\x9F"},      // Ÿ
        {"\xC2\x81", "\x81"},      // a gap of Windows-1252 keeps its byte
        {"", ""},
        // Every run of ASCII after a character of two or three bytes moves
        // to where its bytes now go.
        {"Sv_name \"Caf\xC3\xA9\"\r\nSv_motd \xE2\x80\x9Cok\xE2\x80\x9D \xC3\xA9t\xC3\xA9",
         "Sv_name \"Caf\xE9\"\r\nSv_motd \x93ok\x94 \xE9t\xE9"},
    };
    for (const auto& [utf8, bytes] : cases) {
        // Both forms must agree, the one that leaves its input alone and the one that reuses its
        // storage.
        for (const Encoded& encoded : {Encode(utf8), EncodeInPlace(utf8)}) {
            EXPECT_FALSE(encoded.failure) << utf8;
            EXPECT_EQ(encoded.bytes, bytes) << utf8;
        }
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
        {"\xE4\xB8\xAD", 0x4E2D, 1},                            // CJK
        {"a\r\nb\r\n\xF0\x9F\x98\x80 smile", 0x1F600, 3},       // emoji, beyond the BMP
        {"A\xC4\x80", 0x0100, 1},                               // Ā has no best-fit 'A'
        {"ok\r\n\xC3\xA9\r\n\xE2\x84\xA2\xCE\xA9", 0x03A9, 3},  // ™ is in the code page, Ω is not
    };
    for (const Case& c : cases) {
        for (const Encoded& encoded : {Encode(c.text), EncodeInPlace(c.text)}) {
            ASSERT_TRUE(encoded.failure) << c.text;
            EXPECT_EQ(encoded.failure->codePoint, c.codePoint) << c.text;
            EXPECT_EQ(encoded.failure->line, c.line) << c.text;
            EXPECT_TRUE(encoded.bytes.empty());
        }
    }
}

TEST(CodePage, NamesCharactersTheUsualWay)
{
    // Padded with zeros to four hex digits, and longer where the value needs it.
    EXPECT_EQ(CodePointName(0x4E2D), "U+4E2D");
    EXPECT_EQ(CodePointName(0xE9), "U+00E9");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

// Well-formed UTF-8 at the edges of each sequence length decodes to its
// character; everything else is malformed and never a character.
TEST(Utf8, DecodesEveryWellFormedSequenceLength)
{
    // The pairs sit on both sides of each boundary: 7F is the last one-byte character and C2 80
    // the first of two bytes; D7FF and E000 enclose the surrogates. U+FFFD is here because,
    // written out in a text, it is an ordinary character and no sign of failure.
    const std::pair<std::string, char32_t> cases[] = {
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBD", 0xFFFD},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& [text, codePoint] : cases) {
        std::size_t pos = 0;
        // Compared by name, so that a mismatch prints as U+ and digits.
        EXPECT_EQ(CodePointName(utf8::Next(text, pos)), CodePointName(codePoint));
        EXPECT_EQ(pos, text.size());
        EXPECT_EQ(utf8::FirstMalformed(text), std::string_view::npos);
    }
}

// Line feeds are counted in blocks of sixteen bytes; texts where one lane
// of a block holds more than a byte can count, and lengths that end inside a
// block.
TEST(Utf8, CountsEveryLineFeed)
{
    // Odd values of i give the line feeds, 4500 of them in 0 to 9000. The pattern repeats every
    // three bytes, which does not divide sixteen, so the feeds fall in every lane of a block in
    // turn.
    std::string everyOther;
    for (int i = 0; i < 9001; ++i)
        everyOther += i % 2 ? "\n" : "\xC3\xA9";
    // With 16 * 300 feeds each lane sees 300, and a count kept in one byte would wrap to 44. The 7
    // extra bytes leave a tail shorter than a block.
    const struct {
        std::string text;
        std::size_t feeds;
    } cases[] = {
        {"", 0},
        {"\n", 1},
        {"no feed at all, but more than sixteen bytes", 0},
        {std::string(16 * 300, '\n'), 16 * 300},
        {std::string(16 * 300 + 7, '\n'), 16 * 300 + 7},
        {everyOther, 4500},
        {"\r\n" + std::string(5000, 'x') + "\r\n", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::LineFeeds(c.text), c.feeds) << c.text.size() << " bytes";
        EXPECT_EQ(utf8::LineAt(c.text, c.text.size()), c.feeds + 1);
    }
}

std::string FromUtf16(std::u16string_view text, const utf8::Utf16StandIns& standIns = {})
{
    std::string out(utf8::MostBytesPerUtf16Unit * text.size(), '\0');
    out.resize(utf8::FromUtf16(text, out.data(), standIns));
    return out;
}

// Each length of sequence at its edges, pairs and the surrogates without
// their other half, and the two stand-ins the windows' scripts use.
TEST(Utf16, EachUnitBecomesTheBytesOfItsCharacter)
{
    const utf8::Utf16StandIns script{"\r\n", "?"};
    const struct {
        std::u16string text;
        std::string bytes;        // with the default stand-ins
        std::string scriptBytes;  // with the script's
    } cases[] = {
        {u"", "", ""},
        {u"Init", "Init", "Init"},
        {u"\u007F\u0080", "\x7F\xC2\x80", "\x7F\xC2\x80"},
        {u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF", "\xC3\xA9\xDF\xBF"},
        {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {u"a\u2028z\u2029", "a\xE2\x80\xA8z\xE2\x80\xA9", "a\r\nz\xE2\x80\xA9"},
        {std::u16string{u'a', char16_t{0xD83D}}, "a\xEF\xBF\xBD", "a?"},
        {std::u16string{char16_t{0xDE00}, u'z'}, "\xEF\xBF\xBDz", "?z"},
        {std::u16string{char16_t{0xD83D}, u'x'}, "\xEF\xBF\xBDx", "?x"},
        {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}, "\xEF\xBF\xBD\xF0\x9F\x98\x80",
         "?\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf16(c.text), c.bytes);
        EXPECT_EQ(FromUtf16(c.text, script), c.scriptBytes);
    }
}

// A run of ASCII is taken sixteen and eight units at a time: a unit that is
// not ASCII (U+0100's low byte is) is found wherever it falls in a block.
TEST(Utf16, FindsTheFirstUnitThatIsNotAsciiAnywhereInARun)
{
    for (const char16_t unit : {char16_t{0x80}, char16_t{0x100}, char16_t{0x2028}}) {
        const std::string bytes = unit == 0x80 ? "\xC2\x80" : unit == 0x100 ? "\xC4\x80" : "\r\n";
        for (std::size_t at = 0; at <= 40; ++at) {
            std::u16string text(40, u'a');
            text.insert(at, 1, unit);
            EXPECT_EQ(FromUtf16(text, {"\r\n", "?"}), std::string(at, 'a') + bytes + std::string(40 - at, 'a'))
                << "U+" << std::hex << unsigned{unit} << " at " << std::dec << at;
        }
    }
}

TEST(CodePage, RefusesMalformedUtf8AndSaysWhere)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t offset;
        std::size_t line;
        std::string sequence;
    } const cases[] = {
        {"overlong '/'", "a/\xE0\x80\xAF", 2, 1, "\xE0\x80\xAF"},
        {"overlong NUL on line 2", "ok\n\xE0\x80\x80", 3, 2, "\xE0\x80\x80"},
        {"two-byte overlong", "\xC0\xAF", 0, 1, "\xC0\xAF"},
        {"C1 lead", "\xC1\xBF", 0, 1, "\xC1\xBF"},
        {"four-byte overlong", "\xF0\x8F\xBF\xBF", 0, 1, "\xF0\x8F\xBF\xBF"},
        {"a high surrogate", "x\r\ny\r\n\xED\xA0\x80", 6, 3, "\xED\xA0\x80"},
        {"a low surrogate", "\xED\xBF\xBF", 0, 1, "\xED\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 1, "\xF4\x90\x80\x80"},
        {"lead F5", "\xF5\x80\x80\x80", 0, 1, "\xF5\x80\x80\x80"},
        {"five-byte lead F8", "\xF8\x88\x80\x80\x80", 0, 1, "\xF8\x88\x80\x80"},
        {"FF", "ab\xFF", 2, 1, "\xFF"},
        {"a lone continuation byte", "\x80", 0, 1, "\x80"},
        {"cut short at the end", "caf\xC3", 3, 1, "\xC3"},
        {"cut short by ASCII",
         "\xE2\x82"
         "A",
         0, 1, "\xE2\x82"},
        {"after a good character", "\xC3\xA9\xE2\x82", 2, 1, "\xE2\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Encoded encoded = Encode(c.text);
        ASSERT_TRUE(encoded.failure);
        EXPECT_EQ(encoded.failure->kind, Unencodable::Kind::MalformedUtf8);
        EXPECT_EQ(encoded.failure->offset, c.offset);
        EXPECT_EQ(encoded.failure->line, c.line);
        EXPECT_EQ(encoded.failure->sequence, c.sequence);
        EXPECT_TRUE(encoded.bytes.empty());
        EXPECT_EQ(utf8::FirstMalformed(c.text), c.offset);
        std::size_t pos = c.offset;
        EXPECT_EQ(utf8::Next(c.text, pos), utf8::Malformed);
        EXPECT_GT(pos, c.offset);
    }
}

// Whichever comes first is named: a character the code page lacks, or bytes
// that are not UTF-8.
TEST(CodePage, NamesTheFirstProblemOfEitherKind)
{
    // Both texts hold both problems, in opposite order, so a check that looked for one kind first
    // would fail one of them.
    const Encoded lackingFirst = Encode("\xE4\xB8\xAD\n\xFF");
    ASSERT_TRUE(lackingFirst.failure);
    EXPECT_EQ(lackingFirst.failure->kind, Unencodable::Kind::NotInCodePage);
    EXPECT_EQ(lackingFirst.failure->codePoint, 0x4E2Du);
    EXPECT_EQ(lackingFirst.failure->offset, 0u);

    const Encoded malformedFirst = Encode("\xFF\n\xE4\xB8\xAD");
    ASSERT_TRUE(malformedFirst.failure);
    EXPECT_EQ(malformedFirst.failure->kind, Unencodable::Kind::MalformedUtf8);
    EXPECT_EQ(malformedFirst.failure->line, 1u);
}

TEST(CodePage, MessagesNameTheBytesTheirOffsetAndLine)
{
    const std::string path = std::string("dir") + PathSeparator + "Init.TXT";
    const Encoded malformed = Encode("ok\r\nbad \xE0\x80\xAF here");
    ASSERT_TRUE(malformed.failure);
    EXPECT_EQ(UnencodableMessage(path, *malformed.failure, true),
              "Could not write '" + path
                  + "': line 2 holds bytes that are not valid UTF-8 (E0 80 AF at byte offset 8 "
                    "of the text), so no character of the code page Windows-1252 can stand for them.\n"
                    "Nothing was written; the file is as it was.");
    const Encoded lacking = Encode("\xE4\xB8\xAD");
    ASSERT_TRUE(lacking.failure);
    EXPECT_EQ(UnencodableMessage(path, *lacking.failure, false),
              "Could not write '" + path
                  + "': line 1 holds the character U+4E2D, which the code page "
                    "Windows-1252 cannot represent.\nNothing was written.");
}

// The operator reads one spelling, on Linux (iconv's name, a build setting)
// as under Windows (the ANSI code page's number).
TEST(CodePage, IsNamedOneWayWhicheverWayTheSystemSpellsIt)
{
    EXPECT_EQ(CodePageName(), "Windows-1252");
    const std::pair<std::string, std::string> spellings[] = {
        {"WINDOWS-1252", "Windows-1252"},
        {"windows-1250", "Windows-1250"},
        {"CP1252", "Windows-1252"},
        {"cp874", "Windows-874"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"CP", "CP"},
        {"WINDOWS-", "WINDOWS-"},
        {"CP12a", "CP12a"},
        {"UTF-8", "UTF-8"},
    };
    for (const auto& [system, shown] : spellings)
        EXPECT_EQ(detail::CodePageWording(system), shown) << system;
}

// Paths are shown byte for byte: what is not text is spelt out as \xNN.
TEST(Paths, AreQuotedAsTheSystemHasThem)
{
    // Where the backslash is no separator, it is doubled in a path that also needs \xNN, which
    // tells a real one from an escape; C:\motd needs none and stays single. C2 85 is valid UTF-8
    // but a control character, so it is spelt out like the line feed.
    const bool backslashIsSeparator = PathSeparator == '\\';
    struct Case {
        std::string path;
        std::string shown;
    } const cases[] = {
        {"/home/op/Init.TXT", "'/home/op/Init.TXT'"},
        {"/srv/caf\xC3\xA9/\xE4\xB8\xAD", "'/srv/caf\xC3\xA9/\xE4\xB8\xAD'"},
        {"/srv/caf\xE9/Init.TXT", "'/srv/caf\\xE9/Init.TXT'"},
        {"/srv/a\nb", "'/srv/a\\x0Ab'"},
        {"/srv/\xC2\x85", "'/srv/\\xC2\\x85'"},
        {"/srv/\xE0\x80\xAF", "'/srv/\\xE0\\x80\\xAF'"},
        {"it's", "'it's'"},
        {"C:\\motd", "'C:\\motd'"},
        {"C:\\caf\xE9", backslashIsSeparator ? "'C:\\caf\\xE9'" : "'C:\\\\caf\\xE9'"},
        {"", "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedPath(c.path), c.shown) << c.path;
}

TEST(Paths, JoinAddsOneSeparatorAndNothingElse)
{
    // A string, because adding a char to the literal "dir" would move a pointer instead of joining
    // text.
    const std::string sep(1, PathSeparator);
    EXPECT_EQ(JoinPath("dir", "Init.TXT"), "dir" + sep + "Init.TXT");
    // A directory that already ends in a separator gets a second one, as JoinPath does not look at
    // its end.
    EXPECT_EQ(JoinPath("dir" + sep, "Init.TXT"), "dir" + sep + sep + "Init.TXT");
}

}  // namespace
}  // namespace orvane::platform
