// UTF-8 helpers shared by both sides of the platform layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::platform::utf8 {

// Reads the character at text[pos] and advances pos past it. A malformed
// sequence yields U+FFFD for its first byte, so decoding always moves on.
char32_t Next(std::string_view text, std::size_t& pos);

void Append(std::string& out, char32_t codePoint);

// 1 + the number of line feeds before pos.
std::size_t LineAt(std::string_view text, std::size_t pos);

}  // namespace orvane::platform::utf8
