// What handing Init.TXT to the opener costs Save on the window's thread, in a
// process as large as the tool is once Updates has been opened: the tool's
// own start of the opener (posix_spawnp) against a double fork, whose two
// copies of this process's page tables the window waits for (the yardstick).
// Both start the same stand-in opener, which exits at once.
//   orvane_opener_bench [resident MiB ...]   (default: 250 500)
// Linux only.
#include "platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 21;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The median and the least of the rounds: on a busy machine the least is
// the cost itself, the median what waiting for a processor adds.
struct Figures {
    double median, least;
};

Figures Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}

// The yardstick: this process forks; the child forks the opener's parent and
// exits, and the window waits for it.
double DoubleFork(const std::string& path)
{
    const auto start = Clock::now();
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        if (::fork() != 0)
            ::_exit(0);
        ::execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(intermediate, &status, 0);
    return Milliseconds(Clock::now() - start);
}

double Spawn(const std::string& path)
{
    const auto start = Clock::now();
    orvane::platform::OpenVerdict verdict = orvane::platform::NativeSystem().OpenWithAssociatedApplication(path, 0);
    const double elapsed = Milliseconds(Clock::now() - start);
    // Reaped off the clock, as the window's watch does later.
    while (!verdict.answer()) {
        pollfd ended{verdict.descriptor(), POLLIN, 0};
        ::poll(&ended, 1, 1000);
    }
    return elapsed;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {250, 500};

    // Stand-in openers on PATH, so nothing real opens; no desktop named.
    const auto dir = std::filesystem::temp_directory_path() / ("orvane-opener-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"gio", "xdg-open"}) {
        std::ofstream(dir / name) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }
    ::setenv("PATH", dir.c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
    const std::string file = (dir / "Init.TXT").string();
    std::ofstream(file) << "sv_public true";

    std::printf("%12s %22s %22s %16s\n", "resident MiB", "double fork ms", "posix_spawnp ms", "ratio");
    std::printf("%12s %22s %22s %16s\n", "", "median (least)", "median (least)", "median (least)");
    std::vector<char> ballast;
    for (const std::size_t mib : sizes) {
        // Resident: every page written.
        ballast.assign(mib << 20, 0);
        for (std::size_t i = 0; i < ballast.size(); i += 4096)
            ballast[i] = static_cast<char>(i);
        std::vector<double> forked, spawned;
        for (int round = 0; round < Rounds; ++round) {
            forked.push_back(DoubleFork(file));
            spawned.push_back(Spawn(file));
        }
        const Figures f = Summary(forked), s = Summary(spawned);
        std::printf("%12zu %13.2f (%6.2f) %13.2f (%6.2f) %7.1fx (%5.1fx)\n", mib, f.median, f.least, s.median, s.least,
                    f.median / s.median, f.least / s.least);
    }
    // The yardstick's openers are nobody's to wait for: give the last ones
    // time to start before their stand-in goes.
    ::usleep(300000);
    std::filesystem::remove_all(dir);
    return 0;
}
