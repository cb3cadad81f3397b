#include "file_messages.h"

#include <cstdio>

namespace orvane::platform {
namespace {

// What became of the file: say it is as it was only when there was one.
std::string Consequence(bool fileExisted)
{
    return fileExisted ? "Nothing was written; the file is as it was." : "Nothing was written.";
}

std::string HexBytes(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(c));
        if (!out.empty())
            out += ' ';
        out += buffer;
    }
    return out;
}

}  // namespace

std::string UnencodableMessage(const std::string& path, const Unencodable& failure, bool fileExisted)
{
    std::string what;
    if (failure.kind == Unencodable::Kind::MalformedUtf8)
        what = "line " + std::to_string(failure.line) + " holds bytes that are not valid UTF-8 ("
               + HexBytes(failure.sequence) + " at byte offset " + std::to_string(failure.offset)
               + " of the text), so no character of the code page " + CodePageName() + " can stand for them";
    else
        what = "line " + std::to_string(failure.line) + " holds the character " + CodePointName(failure.codePoint)
               + ", which the code page " + CodePageName() + " cannot represent";
    return "Could not write " + QuotedPath(path) + ": " + what + ".\n" + Consequence(fileExisted);
}

std::string WriteFailedMessage(const std::string& path, const std::string& reason, bool fileExisted)
{
    return "Could not write " + QuotedPath(path) + ": " + reason + ".\n" + Consequence(fileExisted);
}

std::string OpenFailedMessage(const std::string& path, const std::string& reason)
{
    return "Could not open " + QuotedPath(path) + ": " + reason + ".";
}

}  // namespace orvane::platform
