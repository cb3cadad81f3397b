#include "init_file.h"

namespace orvane::script {

std::string InitFilePath(const platform::System& system)
{
    return platform::JoinPath(system.ExecutableDirectory(), InitFileName);
}

std::string UnencodableMessage(const std::string& path, const platform::Unencodable& failure)
{
    return "Could not write '" + path + "': line " + std::to_string(failure.line) + " holds the character "
           + platform::CodePointName(failure.codePoint) + ", which the code page " + platform::CodePageName()
           + " cannot represent.\nNothing was written; the file is as it was.";
}

std::string WriteFailedMessage(const std::string& path, const std::string& reason)
{
    return "Could not write '" + path + "': " + reason + ".\nThe file is as it was.";
}

SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system,
                         platform::WindowHandle owner)
{
    SaveOutcome outcome;
    if (startServer == YesNoChoice::Yes)
        script = AppendLine(std::move(script), StartLine);
    outcome.path = InitFilePath(system);

    const platform::Encoded encoded = platform::Encode(script);
    outcome.script = std::move(script);
    if (encoded.failure) {
        outcome.message = UnencodableMessage(outcome.path, *encoded.failure);
        return outcome;
    }
    if (const platform::Status status = system.ReplaceFile(outcome.path, encoded.bytes); !status.ok) {
        outcome.message = WriteFailedMessage(outcome.path, status.reason);
        return outcome;
    }
    outcome.written = true;

    const int shellCode = system.OpenWithAssociatedApplication(outcome.path, owner);
    outcome.opened = shellCode > platform::ShellFailureLimit;
    if (!outcome.opened)
        outcome.message = "Failed to start '" + outcome.path + "'";
    return outcome;
}

}  // namespace orvane::script
