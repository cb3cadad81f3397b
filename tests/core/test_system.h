// The real system, with the executable's directory moved to a test's own
// directory and the shell call recorded; the shell's answer is the real one
// only when a test asks for it.
#pragma once

#include "platform.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

struct ShellCall {
    std::string path;
    platform::WindowHandle owner = 0;
};

class TestSystem : public platform::System {
public:
    explicit TestSystem(std::string executableDirectory) : directory_(std::move(executableDirectory)) {}

    Result<std::string> ExecutableDirectory() const override { return directory_; }

    platform::OpenVerdict OpenWithAssociatedApplication(const std::string& path,
                                                        platform::WindowHandle owner) const override
    {
        calls.push_back({path, owner});
        return shellAnswer ? platform::OpenVerdict(*shellAnswer) : System::OpenWithAssociatedApplication(path, owner);
    }

    // What the shell answers; std::nullopt asks the real one.
    std::optional<int> shellAnswer = 42;
    mutable std::vector<ShellCall> calls;

private:
    std::string directory_;
};

}  // namespace orvane::testing
