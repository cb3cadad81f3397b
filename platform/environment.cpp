/*
 * Hands out owned copies of what the process was started with; outside Windows the home directory
 * is found through the same variable lookup.
 */
#include "environment.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace orvane::platform {

std::optional<std::string> EnvironmentVariable(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

#ifndef _WIN32
std::string HomeDirectory()
{
    // An empty HOME counts as none, so the user database is asked next.
    if (const std::optional<std::string> home = EnvironmentVariable("HOME"); home && !home->empty())
        return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}
#endif

}  // namespace orvane::platform
