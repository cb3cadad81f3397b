// Where Init.TXT goes: beside the running executable, as the system names it.
#include "init_file.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Cuts the path from GetModuleFileNameA at its last backslash and expects ExecutableDirectory to
// give that directory, and InitFilePath to add Init.TXT to it.
TEST(ExecutableDirectory, IsTheDirectoryTheSystemReportsForThisExecutable)
{
    char module[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameA(nullptr, module, sizeof module);
    ASSERT_GT(length, 0u);
    // A path too long for the buffer is cut short and reported with the buffer's full size.
    ASSERT_LT(length, sizeof module);
    const std::string exe(module, length);
    const std::string expected = exe.substr(0, exe.find_last_of('\\'));

    const std::string directory = orvane::platform::NativeSystem().ExecutableDirectory().value();
    EXPECT_EQ(directory, expected);
    EXPECT_NE(directory.back(), '\\');
    EXPECT_EQ(orvane::script::InitFilePath(orvane::platform::NativeSystem()).value(), expected + "\\Init.TXT");
}

}  // namespace
