// Helpers both sides of the platform layer use to word their failures; not
// part of the layer's interface.
#pragma once

#include "platform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::platform::detail {

// "512 bytes", "64 KiB", "1 MiB", "2.5 GiB".
std::string SizeText(std::uint64_t bytes);

// Why a file larger than what may be read is refused: "it is larger than
// 1 MiB (1048577 bytes)"; size 0 when it is not known (the file grew while
// it was read).
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit);

// The failure for text that is not well-formed UTF-8 at offset pos.
Unencodable MalformedAt(std::string_view text, std::size_t pos);
// The failure for the character at offset pos, which the code page lacks.
Unencodable NotInCodePageAt(std::string_view text, std::size_t pos, char32_t codePoint);

}  // namespace orvane::platform::detail
