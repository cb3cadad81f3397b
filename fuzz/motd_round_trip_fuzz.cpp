// The message of the day through real files: Save then Open gives the text
// with one CR LF more, every further cycle one more; a text that cannot be
// written leaves the file as it was.
#include "fuzz_check.h"

#include "motd_file.h"
#include "platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

using namespace orvane;

// One directory for the whole run, in memory where the machine has it so
// that each save's fsync costs nothing; removed at exit.
const std::string& Directory()
{
    static const std::string directory = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/orvane-motd-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static const std::string removed = pattern;
        std::atexit([] {
            ::unlink((removed + "/motd").c_str());
            ::rmdir(removed.c_str());
        });
        return pattern;
    }();
    return directory;
}

std::string FileBytes(const std::string& path)
{
    const Result<std::string> bytes = platform::NativeSystem().ReadWholeFile(path, motd::MaxMotdBytes);
    return bytes ? bytes.value() : std::string("(none)");
}

// Save and Open twice: each cycle adds exactly one CR LF.
void CheckCycles(const std::string& path, const std::string& text)
{
    const platform::System& system = platform::NativeSystem();
    std::string current = text;
    for (int cycle = 1; cycle <= 2; ++cycle) {
        FUZZ_CHECK(!motd::SaveMotd(path, current, system));
        const motd::OpenedMotd opened = motd::OpenMotd(path, system);
        FUZZ_CHECK(!opened.message);
        FUZZ_CHECK(opened.text == current + "\r\n");
        current = opened.text;
    }
    FUZZ_CHECK(current == text + "\r\n\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = Directory() + "/motd";
    const platform::System& system = platform::NativeSystem();

    // The input as the bytes of a file: read as text, it always round-trips,
    // and the file holds those bytes and a CR LF.
    CheckCycles(path, platform::Decode(input));
    FUZZ_CHECK(FileBytes(path) == input + "\r\n\r\n");

    // The input as typed text: written and read back exactly when it can be
    // written at all; otherwise the file is left as it was.
    const std::string before = FileBytes(path);
    const platform::Encoded encoded = platform::Encode(input + "\r\n");
    const std::optional<std::string> refused = motd::SaveMotd(path, input, system);
    FUZZ_CHECK(refused.has_value() == encoded.failure.has_value());
    if (refused) {
        FUZZ_CHECK(refused->find("Could not write '" + path + "'") == 0);
        FUZZ_CHECK(FileBytes(path) == before);
        return 0;
    }
    CheckCycles(path, input);
    return 0;
}
