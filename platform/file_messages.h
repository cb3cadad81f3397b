// How a file that could not be read or written is named to the operator:
// the same words for Init.TXT and the message-of-the-day file, on both
// systems. Paths are shown with QuotedPath.
#pragma once

#include "platform.h"

#include <string>
#include <string_view>

namespace orvane::platform {

// The text holds a character the code page has no byte for, or bytes that
// are not UTF-8. fileExisted: there was a file at path, which is kept.
std::string UnencodableMessage(const std::string& path, const Unencodable& failure, bool fileExisted);

// The system refused the write; reason is its own words, or what is wrong
// with the path.
std::string WriteFailedMessage(const std::string& path, const std::string& reason, bool fileExisted);
// The same for a replacement that failed; it may have changed the file.
std::string WriteFailedMessage(const std::string& path, const Status& written, bool fileExisted);

// The file beside the program could not be written: the system cannot say
// where the program is. reason is its own words.
std::string NoProgramDirectoryMessage(std::string_view fileName, const std::string& reason);

// The file could not be read; reason is the system's own words.
std::string OpenFailedMessage(const std::string& path, const std::string& reason);

}  // namespace orvane::platform
