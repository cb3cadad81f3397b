// A script written as its lines: joined by CR LF, nothing after the last.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvane::testing {

inline std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string joined;
    bool first = true;
    for (const std::string_view line : lines) {
        if (!first)
            joined += "\r\n";
        joined += line;
        first = false;
    }
    return joined;
}

}  // namespace orvane::testing
