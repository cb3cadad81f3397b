// The start-up benchmark's timer. Starts each program as a new process, in a
// new random order every round, so that none is favoured by a quieter moment
// of the machine or by what ran just before it, and takes the time from its
// start until it has ended by itself, and its peak resident memory (wait4).
//   orvane_startup_rounds ROUNDS WARMUP BASE NAME=COMMAND...
// A command is split at blanks. Prints a line per program, in the order given:
//   NAME <tab> median ms <tab> median / BASE's <tab> 95% interval of that
//   ratio (low <tab> high) <tab> median peak KiB
// The interval is a bootstrap of both medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::vector<std::string> words;
    std::vector<double> milliseconds;
    std::vector<double> peakKiB;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One start, to its end: false when it could not be started or did not end well.
bool Run(Program& program, bool keep)
{
    std::vector<char*> argv;
    for (std::string& word : program.words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: cannot start %s: %s\n", program.name.c_str(), argv[0], std::strerror(spawned));
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end well (status %d)\n", program.name.c_str(), status);
        return false;
    }
    if (keep) {
        program.milliseconds.push_back(elapsed.count());
        program.peakKiB.push_back(static_cast<double>(usage.ru_maxrss));
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ROUNDS WARMUP BASE NAME=COMMAND...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    const std::string base = argv[3];
    std::vector<Program> programs;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not NAME=COMMAND: %s\n", argv[i]);
            return 2;
        }
        Program program{argument.substr(0, equals), {}, {}, {}};
        std::istringstream words(argument.substr(equals + 1));
        for (std::string word; words >> word;)
            program.words.push_back(word);
        if (program.words.empty()) {
            std::fprintf(stderr, "no command for %s\n", program.name.c_str());
            return 2;
        }
        programs.push_back(std::move(program));
    }
    const auto baseProgram = std::find_if(programs.begin(), programs.end(),
                                          [&base](const Program& program) { return program.name == base; });
    if (baseProgram == programs.end() || rounds < 1) {
        std::fprintf(stderr, "no program named %s, or no rounds\n", base.c_str());
        return 2;
    }

    std::mt19937 random(20261222);
    std::vector<std::size_t> order(programs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int round = 0; round < warmup + rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order)
            if (!Run(programs[i], round >= warmup))
                return 1;
    }

    // The ratio's interval: both medians taken again from resampled runs.
    const auto resampledMedian = [&random](const std::vector<double>& values) {
        std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
        std::vector<double> sample(values.size());
        for (double& value : sample)
            value = values[pick(random)];
        return Median(std::move(sample));
    };
    const double baseMedian = Median(baseProgram->milliseconds);
    for (const Program& program : programs) {
        std::vector<double> ratios;
        for (int i = 0; i < 2000; ++i)
            ratios.push_back(resampledMedian(program.milliseconds) / resampledMedian(baseProgram->milliseconds));
        std::sort(ratios.begin(), ratios.end());
        const double median = Median(program.milliseconds);
        std::printf("%s\t%.2f\t%.4f\t%.4f\t%.4f\t%.0f\n", program.name.c_str(), median, median / baseMedian,
                    ratios[ratios.size() * 25 / 1000], ratios[ratios.size() * 975 / 1000], Median(program.peakKiB));
    }
    return 0;
}
