// The script operations with arbitrary field values and scripts: every
// result must be exactly the text the operations are defined to give, with
// nothing trimmed, escaped or lost, and Save must write exactly the script's
// bytes in the code page or nothing at all.
#include "fuzz_check.h"

#include "init_file.h"
#include "init_script.h"
#include "map_cycle.h"
#include "platform.h"
#include "replace_policy.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::script;

// Save's file and shell in memory: the real writing is fuzzed through the
// message of the day, which goes to disk.
class MemorySystem : public platform::System {
public:
    Result<std::string> ExecutableDirectory() const override { return std::string("dir"); }
    using System::ReplaceWholeFile;
    Status ReplaceWholeFile(const std::string& path, platform::ByteSource& bytes) const override
    {
        written = platform::detail::Gather(bytes);
        if (!written)
            return platform::detail::SourceStopped();
        writtenPath = path;
        return {};
    }
    bool Exists(const std::string&) const override { return false; }

    mutable std::optional<std::string> written;
    mutable std::string writtenPath;
};

YesNoChoice Choice(FuzzedDataProvider& data)
{
    return data.PickValueInArray({YesNoChoice::None, YesNoChoice::Yes, YesNoChoice::No});
}

// The oracle works on lines, as the rules are stated: a script is its lines
// joined by CR LF, with nothing after the last, and every operation adds
// lines at the end. Its tables are written out here from the rules, not
// taken from the code.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string script;
    for (std::size_t i = 0; i < lines.size(); ++i)
        script += (i ? "\r\n" : "") + lines[i];
    return script;
}

// The text one appended line adds: the separator, then the line.
std::string Appended(const std::string& script, const std::string& line) { return Joined({script, line}); }

void CheckSettings(FuzzedDataProvider& data)
{
    ServerSettings settings;
    settings.name = data.ConsumeRandomLengthString(64);
    settings.password = data.ConsumeRandomLengthString(64);
    settings.rconPassword = data.ConsumeRandomLengthString(64);
    settings.maxPlayers = data.ConsumeRandomLengthString(16);
    settings.mapcycleTimeout = data.ConsumeRandomLengthString(16);
    settings.friendlyFire = Choice(data);
    settings.motdFlag = data.ConsumeBool();

    const char quote = '"';
    std::vector<std::string> lines = {
        std::string("Sv_name ") + quote + settings.name + quote,
        std::string("Sv_password ") + quote + settings.password + quote,
        std::string("Sv_rcon_password ") + quote + settings.rconPassword + quote,
        "sv_maxplayers " + settings.maxPlayers,
        "sv_mapcycle_timeout " + settings.mapcycleTimeout,
        "sv_public true",
        "sv_log_enabled 1",
        "sv_log_echo_chat 1",
    };
    const std::string beforeNameCheck = Joined(lines);
    if (settings.friendlyFire != YesNoChoice::None)
        lines.push_back(settings.friendlyFire == YesNoChoice::Yes ? "sv_friendly_fire 3" : "sv_friendly_fire 1");
    if (settings.motdFlag)
        lines.push_back("sv_modt c:/motd");

    const SettingsBlock block = CreateSettings(settings);
    FUZZ_CHECK(block.beforeNameCheck == beforeNameCheck);
    FUZZ_CHECK(block.script == Joined(lines));
    // Exactly these two spellings, compared whole and case-sensitively.
    const bool named = settings.name.size() == 7 && settings.name.substr(1) == "ellwin"
                       && (settings.name[0] == 'P' || settings.name[0] == 'p');
    FUZZ_CHECK(block.nameMessageDue == named);
    // The block replaces the script: the same settings give the same block.
    FUZZ_CHECK(CreateSettings(settings).script == block.script);
}

// The identifiers the nineteen built-in maps write, by option number.
constexpr const char* MapIdentifiers[] = {
    "BeaverCreek", "BloodGulch", "BoardingAction", "ChillOut",   "Chiron",    "Damnation", "DangerCanyon",
    "DeathIsland", "Derelict",   "Gephyrophobia",  "HangemHigh", "IceFields", "Infinity",  "Longest",
    "Prisoner",    "RatRace",    "Sidewinder",     "Timberland", "Wizard",
};

void CheckMapLine(FuzzedDataProvider& data, const std::string& script)
{
    const int option = data.ConsumeIntegralInRange(-2, 22);
    const std::string custom = data.ConsumeRandomLengthString(64);
    const std::string typed = data.ConsumeRandomLengthString(32);
    const bool picked = data.ConsumeBool();
    // A quick button's value is written as it is; a picked name always in quotes.
    const std::string gameType = picked ? "\"" + typed + "\"" : typed;
    FUZZ_CHECK((picked ? SetPickedGameType(typed) : SetGameType(typed)) == gameType);

    const MapLine line = CreateMap(script, MapChoice{option}, custom, gameType);
    if (option >= 1 && option <= 19) {
        const std::string identifier = MapIdentifiers[option - 1];
        FUZZ_CHECK(line.script == Appended(script, "Sv_mapcycle_add " + identifier + " " + gameType));
        FUZZ_CHECK(!line.clearCustomMap);
    } else if (option == 20) {
        FUZZ_CHECK(line.script == Appended(script, "Sv_mapcycle_add " + custom + " " + gameType));
        FUZZ_CHECK(line.clearCustomMap);
    } else {
        FUZZ_CHECK(line.script == script);
        FUZZ_CHECK(!line.clearCustomMap);
    }
}

void CheckSave(FuzzedDataProvider& data, const std::string& script)
{
    MemorySystem system;
    const YesNoChoice start = Choice(data);

    const SaveOutcome outcome = SaveInitFile(script, start, system);
    const std::string expected = start == YesNoChoice::Yes ? Appended(script, "sv_mapcycle_begin") : script;
    FUZZ_CHECK(script + outcome.added == expected);
    FUZZ_CHECK(outcome.path == std::string("dir") + platform::PathSeparator + "Init.TXT");

    const platform::Encoded encoded = platform::Encode(expected);
    if (encoded.failure) {
        // Nothing written, and the operator is told where.
        FUZZ_CHECK(!system.written && !outcome.written);
        FUZZ_CHECK(outcome.message
                   && outcome.message->find("line " + std::to_string(encoded.failure->line) + " holds")
                          != std::string::npos);
        return;
    }
    // Exactly the script's characters, one byte each, and back.
    FUZZ_CHECK(outcome.written && system.written == encoded.bytes);
    FUZZ_CHECK(platform::Decode(*system.written) == expected);
    FUZZ_CHECK(system.writtenPath == outcome.path && !outcome.message);
    // The shell's answer is worded as a failure exactly up to the limit.
    const int shellCode = data.ConsumeIntegralInRange(0, 64);
    const std::optional<std::string> verdict = OpenVerdictMessage(outcome.path, shellCode);
    FUZZ_CHECK(verdict.has_value() == (shellCode <= platform::ShellFailureLimit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    CheckSettings(data);
    std::string script = data.ConsumeRandomLengthString(256);
    const std::string line = data.ConsumeRandomLengthString(64);
    FUZZ_CHECK(AppendLine(script, line) == Appended(script, line));
    CheckMapLine(data, script);
    script += data.ConsumeRemainingBytesAsString();
    CheckSave(data, script);
    return 0;
}
