// What the process was started with: its environment and its user's home.
// Read where they are used; a test sets them for itself.
#pragma once

#include <optional>
#include <string>

namespace orvane::platform {

// The variable's value, empty or not; none when it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

// The user's home directory: HOME when it names one, else the user
// database's entry, else "/". Linux only: Windows has no such place here.
#ifndef _WIN32
std::string HomeDirectory();
#endif

}  // namespace orvane::platform
