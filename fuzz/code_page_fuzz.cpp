// The code-page conversion: every byte string reads as text and writes back
// as the same bytes; text is written only when it is well-formed UTF-8 whose
// every character the code page holds, and a refusal names the first place
// where either fails. Checked against a decoder written here independently.
#include "fuzz_check.h"

#include "platform.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace orvane::platform;

struct Character {
    char32_t codePoint;
    std::size_t length;
};

// The well-formed UTF-8 sequence at pos, by the rule rather than the
// table: count the lead's high bits, gather the continuation bits, then
// refuse overlong forms, surrogates and values beyond U+10FFFF.
std::optional<Character> ReferenceDecode(const std::string& text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    while (length < 8 && (lead & (0x80 >> length)))
        ++length;
    if (length == 0)
        return Character{lead, 1};
    if (length == 1 || length > 4 || pos + length > text.size())
        return std::nullopt;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return std::nullopt;
    return Character{cp, length};
}

// The characters the code page has, one for each byte.
std::u32string& PageCharacters()
{
    static std::u32string characters;
    return characters;
}

std::size_t Line(const std::string& text, std::size_t pos)
{
    return 1
           + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

void CheckBytesReadAndWriteBack(const std::string& bytes)
{
    const std::string text = Decode(bytes);
    FUZZ_CHECK(utf8::FirstMalformed(text) == std::string::npos);
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++characters)
        FUZZ_CHECK(utf8::Next(text, pos) != utf8::Malformed);
    FUZZ_CHECK(characters == bytes.size());
    const Encoded back = Encode(text);
    FUZZ_CHECK(!back.failure);
    FUZZ_CHECK(back.bytes == bytes);
}

void CheckTextIsWrittenOrRefusedAtTheRightPlace(const std::string& text)
{
    const Encoded encoded = Encode(text);
    std::size_t pos = 0;
    for (; pos < text.size();) {
        const std::optional<Character> c = ReferenceDecode(text, pos);
        if (!c) {
            FUZZ_CHECK(encoded.failure);
            FUZZ_CHECK(encoded.failure->offset <= pos);
            if (encoded.failure->offset == pos) {
                FUZZ_CHECK(encoded.failure->kind == Unencodable::Kind::MalformedUtf8);
                FUZZ_CHECK(!encoded.failure->sequence.empty() && encoded.failure->sequence.size() <= 4);
                FUZZ_CHECK(text.compare(pos, encoded.failure->sequence.size(), encoded.failure->sequence) == 0);
            }
            break;
        }
        if (encoded.failure && encoded.failure->offset == pos) {
            FUZZ_CHECK(encoded.failure->kind == Unencodable::Kind::NotInCodePage);
            FUZZ_CHECK(encoded.failure->codePoint == c->codePoint);
            FUZZ_CHECK(PageCharacters().find(c->codePoint) == std::u32string::npos);
            break;
        }
        std::size_t next = pos;
        FUZZ_CHECK(utf8::Next(text, next) == c->codePoint && next == pos + c->length);
        pos += c->length;
    }
    if (encoded.failure) {
        FUZZ_CHECK(encoded.bytes.empty());
        FUZZ_CHECK(encoded.failure->line == Line(text, encoded.failure->offset));
        FUZZ_CHECK(encoded.failure->offset == pos);
        return;
    }
    // Written: well-formed, and it reads back as the very same text.
    FUZZ_CHECK(utf8::FirstMalformed(text) == std::string::npos);
    FUZZ_CHECK(Decode(encoded.bytes) == text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    CheckBytesReadAndWriteBack(all);
    const std::string text = Decode(all);
    for (std::size_t pos = 0; pos < text.size();)
        PageCharacters().push_back(utf8::Next(text, pos));
    FUZZ_CHECK(PageCharacters().size() == 256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckBytesReadAndWriteBack(input);
    CheckTextIsWrittenOrRefusedAtTheRightPlace(input);
    return 0;
}
