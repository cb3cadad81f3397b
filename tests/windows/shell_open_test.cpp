// The real ShellExecuteA. The test's Wine prefix associates .txt files with
// orvane_open_recorder.exe (see cmake/WindowsUnderWine.cmake), which records
// the path it was started with, so no editor window is ever opened.
#include "init_file.h"
#include "platform.h"
#include "replace_policy.h"
#include "temp_dir.h"
#include "test_system.h"
#include "wide.h"

#include <gtest/gtest.h>

#include <windows.h>
// Needs windows.h before it.
#include <shlwapi.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace orvane::testing {
namespace {

using platform::NativeSystem;
using script::SaveInitFile;
using script::YesNoChoice;

constexpr char RecorderName[] = "orvane_open_recorder.exe";

// For names outside ASCII, which the narrow file streams would take as ANSI.
std::string ReadUtf8Named(const std::string& path)
{
    std::ifstream in(std::filesystem::path(Wide(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteUtf8Named(const std::string& path, const std::string& bytes)
{
    std::ofstream(std::filesystem::path(Wide(path)), std::ios::binary) << bytes;
}

bool EndsWithNoCase(std::string text, std::string end)
{
    const auto lower = [](std::string& s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(text);
    lower(end);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test gets a directory of its own and the recorder's file inside it.
class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the prefix's association the shell would start a real
        // editor: refuse to run rather than open one.
        char program[MAX_PATH * 4] = {};
        DWORD size = sizeof program;
        ASSERT_EQ(::AssocQueryStringA(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, ".txt", "open", program, &size), S_OK);
        ASSERT_TRUE(EndsWithNoCase(program, RecorderName))
            << ".txt opens with " << program << ", not " << RecorderName
            << "; run this test through ctest, which sets up its Wine prefix";

        record_ = dir_.file("opened.record");
        ::SetEnvironmentVariableW(L"ORVANE_OPEN_RECORD", Wide(record_).c_str());
    }

    void TearDown() override { ::SetEnvironmentVariableW(L"ORVANE_OPEN_RECORD", nullptr); }

    // What the recorder was given, once it has run; nothing if it has not
    // within the time limit.
    std::optional<std::string> Recorded(std::chrono::seconds limit = std::chrono::seconds(30)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(record_))
                return ReadBytes(record_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // A subdirectory named with a character outside ASCII that the code page
    // holds, so the path goes through the conversion to ANSI.
    std::string CafeDirectory() const
    {
        const std::string path = dir_.str() + "\\Caf\xC3\xA9";
        EXPECT_TRUE(::CreateDirectoryW(Wide(path).c_str(), nullptr));
        return path;
    }

    TempDir dir_;
    std::string record_;
};

// ShellExecuteA answers when it returns: nothing is left to await.
std::optional<int> OpenNow(const std::string& path)
{
    return NativeSystem().OpenWithAssociatedApplication(path, 0).answer();
}

TEST_F(ShellOpen, SaveOpensTheWrittenFileWithItsApplication)
{
    TestSystem system(CafeDirectory());

    const script::SaveOutcome outcome = SaveInitFile("Sv_name \"Caf\xC3\xA9\"", YesNoChoice::No, system);
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, system.ExecutableDirectory().value() + "\\Init.TXT");
    EXPECT_EQ(ReadUtf8Named(outcome.path), "Sv_name \"Caf\xE9\"");

    const std::optional<int> answer = OpenNow(outcome.path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(script::OpenVerdictMessage(outcome.path, *answer), std::nullopt);
    EXPECT_EQ(Recorded(), outcome.path + "\n");
}

// Written as far as Save knows, but not there when the shell looks.
class NothingWritten : public TestSystem {
public:
    using System::ReplaceWholeFile;
    using TestSystem::TestSystem;
    Status ReplaceWholeFile(const std::string&, platform::ByteSource& bytes) const override
    {
        return platform::detail::Gather(bytes) ? Status() : Status(platform::detail::SourceStopped());
    }
};

TEST_F(ShellOpen, AFileTheShellCannotFindFailsToStart)
{
    NothingWritten system(dir_.str());

    const script::SaveOutcome outcome = SaveInitFile("Sv_name \"x\"", YesNoChoice::Yes, system);
    ASSERT_TRUE(outcome.written);

    // The shell's own code for it.
    const std::optional<int> answer = OpenNow(outcome.path);
    EXPECT_EQ(answer, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(script::OpenVerdictMessage(outcome.path, answer.value_or(0)), "Failed to start '" + outcome.path + "'");
}

// "Ā.txt" has no ANSI name. Were it sent through a best-fit conversion it
// would open "A.txt", which exists beside it.
TEST_F(ShellOpen, APathTheCodePageCannotHoldIsNotFound)
{
    const std::string lookalike = dir_.file("A.txt");
    WriteBytes(lookalike, "a");
    const std::string path = dir_.str() + "\\\xC4\x80.txt";
    WriteUtf8Named(path, "a");
    ASSERT_EQ(ReadUtf8Named(path), "a");

    EXPECT_EQ(OpenNow(path), ERROR_FILE_NOT_FOUND);
    // The look-alike itself opens: the shell is there to be asked.
    ASSERT_GT(OpenNow(lookalike).value_or(0), platform::ShellFailureLimit);
    EXPECT_EQ(Recorded(), lookalike + "\n");
}

}  // namespace
}  // namespace orvane::testing
