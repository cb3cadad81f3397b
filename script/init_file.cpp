#include "init_file.h"

#include "file_messages.h"

namespace orvane::script {

Result<std::string> InitFilePath(const platform::System& system)
{
    Result<std::string> directory = system.ExecutableDirectory();
    if (!directory)
        return Fail(directory.reason());
    return platform::JoinPath(directory.value(), InitFileName);
}

SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system)
{
    SaveOutcome outcome;
    if (startServer == YesNoChoice::Yes) {
        const std::size_t given = script.size();
        script = AppendLine(std::move(script), StartLine);
        outcome.added = script.substr(given);
    }

    const Result<std::string> path = InitFilePath(system);
    if (!path) {
        outcome.message = platform::NoProgramDirectoryMessage(InitFileName, path.reason());
        return outcome;
    }
    outcome.path = path.value();

    const platform::Encoded encoded = platform::EncodeInPlace(std::move(script));
    if (encoded.failure) {
        outcome.message = platform::UnencodableMessage(outcome.path, *encoded.failure, system.Exists(outcome.path));
        return outcome;
    }
    if (const Status written = system.ReplaceWholeFile(outcome.path, encoded.bytes); !written) {
        outcome.message = platform::WriteFailedMessage(outcome.path, written, system.Exists(outcome.path));
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode)
{
    if (shellCode > platform::ShellFailureLimit)
        return std::nullopt;
    return "Failed to start " + platform::QuotedPath(path);
}

}  // namespace orvane::script
