// The script operations with arbitrary field values and scripts: every
// result must be exactly the text the operations are defined to give, with
// nothing trimmed, escaped or lost, and Save must write exactly the script's
// bytes in the code page or nothing at all.
#include "fuzz_check.h"

#include "init_file.h"
#include "init_script.h"
#include "map_cycle.h"
#include "platform.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace orvane;
using namespace orvane::script;

// Save's file and shell in memory: the real writing is fuzzed through the
// message of the day, which goes to disk.
class MemorySystem : public platform::System {
public:
    Result<std::string> ExecutableDirectory() const override { return std::string("dir"); }
    Status ReplaceWholeFile(const std::string& path, std::string_view bytes) const override
    {
        written = std::string(bytes);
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

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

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

    const SettingsBlock block = CreateSettings(settings);
    const std::string first = "Sv_name " + Quote(settings.name) + "\r\nSv_password " + Quote(settings.password)
                              + "\r\nSv_rcon_password " + Quote(settings.rconPassword) + "\r\nsv_maxplayers "
                              + settings.maxPlayers + "\r\nsv_mapcycle_timeout " + settings.mapcycleTimeout
                              + "\r\nsv_public true\r\nsv_log_enabled 1\r\nsv_log_echo_chat 1";
    std::string whole = first;
    if (settings.friendlyFire == YesNoChoice::Yes)
        whole += "\r\nsv_friendly_fire 3";
    else if (settings.friendlyFire == YesNoChoice::No)
        whole += "\r\nsv_friendly_fire 1";
    if (settings.motdFlag)
        whole += "\r\nsv_modt c:/motd";
    FUZZ_CHECK(block.beforeNameCheck == first);
    FUZZ_CHECK(block.script == whole);
    FUZZ_CHECK(block.nameMessageDue == (settings.name == "Pellwin" || settings.name == "pellwin"));
}

void CheckMapLine(FuzzedDataProvider& data, const std::string& script)
{
    const int option = data.ConsumeIntegralInRange(-2, 22);
    const std::string custom = data.ConsumeRandomLengthString(64);
    const std::string typed = data.ConsumeRandomLengthString(32);
    const CurrentGameType gameType = data.ConsumeBool() ? SetGameType(typed) : SetPickedGameType(typed);
    FUZZ_CHECK(SetGameType(typed) == typed);
    FUZZ_CHECK(SetPickedGameType(typed) == Quote(typed));

    const MapLine line = CreateMap(script, MapChoice{option}, custom, gameType);
    if (option >= 1 && option <= 19) {
        FUZZ_CHECK(line.script == script + "\r\n" + std::string(MapTable[static_cast<std::size_t>(option - 1)].lineStart)
                                      + gameType);
        FUZZ_CHECK(!line.clearCustomMap);
    } else if (option == MapChoice::CustomOption) {
        FUZZ_CHECK(line.script == script + "\r\nSv_mapcycle_add " + custom + " " + gameType);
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
    const std::string expected = start == YesNoChoice::Yes ? script + "\r\nsv_mapcycle_begin" : script;
    FUZZ_CHECK(outcome.script == expected);
    FUZZ_CHECK(outcome.path == "dir" + std::string(1, platform::PathSeparator) + "Init.TXT");

    const platform::Encoded encoded = platform::Encode(expected);
    if (encoded.failure) {
        // Nothing written, and the operator is told where.
        FUZZ_CHECK(!system.written && !outcome.written);
        FUZZ_CHECK(outcome.message && outcome.message->find("line " + std::to_string(encoded.failure->line) + " holds")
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
    FUZZ_CHECK(AppendLine(script, line) == script + "\r\n" + line);
    CheckMapLine(data, script);
    script += data.ConsumeRemainingBytesAsString();
    CheckSave(data, script);
    return 0;
}
