// How the script operations and Save scale with the script's length, against
// writing the same bytes with nothing but the system's write calls.
#include "init_file.h"
#include "map_cycle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace orvane;

std::string ScriptOfLines(std::int64_t lines)
{
    std::string script = script::CreateSettings({}).script;
    for (std::int64_t i = 8; i < lines; ++i)
        script = script::AppendLine(std::move(script), "Sv_mapcycle_add BloodGulch \"Team Slayer\"");
    return script;
}

std::filesystem::path BenchDirectory()
{
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

class BenchSystem : public platform::System {
public:
    Result<std::string> ExecutableDirectory() const override { return BenchDirectory().string(); }
};

void BM_AppendLine(benchmark::State& state)
{
    const std::string script = ScriptOfLines(state.range(0));
    for (auto _ : state) {
        std::string copy = script;  // the box's text, as the window hands it over
        benchmark::DoNotOptimize(script::AppendLine(std::move(copy), "Sv_mapcycle_add Wizard CTF"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}

void BM_CreateMap(benchmark::State& state)
{
    const std::string script = ScriptOfLines(state.range(0));
    for (auto _ : state) {
        std::string copy = script;
        benchmark::DoNotOptimize(script::CreateMap(std::move(copy), script::MapChoice{2}, "", "CTF"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}

void BM_SaveInitFile(benchmark::State& state)
{
    const std::string script = ScriptOfLines(state.range(0));
    const BenchSystem system;
    for (auto _ : state) {
        // The window hands over a string of its own; making it is not the save's work.
        state.PauseTiming();
        std::string copy = script;
        state.ResumeTiming();
        const auto outcome = script::SaveInitFile(std::move(copy), script::YesNoChoice::None, system);
        if (!outcome.written)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}

// The same bytes, straight to the file: open, write, and (for the durable
// variant, which Save also is) fsync before close.
void BareWrite(benchmark::State& state, bool durable)
{
    const std::string bytes = ScriptOfLines(state.range(0));
    const std::string path = (BenchDirectory() / "bare.TXT").string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
            || (durable && ::fsync(fd) != 0))
            state.SkipWithError("write failed");
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_BareWrite(benchmark::State& state) { BareWrite(state, false); }
void BM_BareDurableWrite(benchmark::State& state) { BareWrite(state, true); }

#define SCRIPT_SIZES ->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_AppendLine) SCRIPT_SIZES;
BENCHMARK(BM_CreateMap) SCRIPT_SIZES;
BENCHMARK(BM_SaveInitFile) SCRIPT_SIZES;
BENCHMARK(BM_BareWrite) SCRIPT_SIZES;
BENCHMARK(BM_BareDurableWrite) SCRIPT_SIZES;

}  // namespace


namespace {
void BM_Encode(benchmark::State& state)
{
    const std::string script = ScriptOfLines(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Encode(script));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_Encode) SCRIPT_SIZES;
}  // namespace
BENCHMARK_MAIN();
