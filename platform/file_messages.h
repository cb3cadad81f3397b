// How a file that could not be read or written is named to the operator:
// the same words for Init.TXT and the message-of-the-day file.
#pragma once

#include "platform.h"

#include <string>

namespace orvane::platform {

// The text holds a character the code page has no byte for.
std::string UnencodableMessage(const std::string& path, const Unencodable& failure);

// The system refused the write; reason is its own words.
std::string WriteFailedMessage(const std::string& path, const std::string& reason);

// The file could not be read; reason is the system's own words.
std::string OpenFailedMessage(const std::string& path, const std::string& reason);

}  // namespace orvane::platform
