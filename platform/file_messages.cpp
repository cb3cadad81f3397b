#include "file_messages.h"

namespace orvane::platform {

std::string UnencodableMessage(const std::string& path, const Unencodable& failure)
{
    return "Could not write '" + path + "': line " + std::to_string(failure.line) + " holds the character "
           + CodePointName(failure.codePoint) + ", which the code page " + CodePageName()
           + " cannot represent.\nNothing was written; the file is as it was.";
}

std::string WriteFailedMessage(const std::string& path, const std::string& reason)
{
    return "Could not write '" + path + "': " + reason + ".\nThe file is as it was.";
}

std::string OpenFailedMessage(const std::string& path, const std::string& reason)
{
    return "Could not open '" + path + "': " + reason + ".";
}

}  // namespace orvane::platform
