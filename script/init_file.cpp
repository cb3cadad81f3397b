#include "init_file.h"

#include "file_messages.h"
#include "utf8.h"

#include <utility>

namespace orvane::script {
namespace {

// The script's pieces as the file takes them: each encoded in the code page
// in its own storage, then the start line when one is added, until a
// character is refused.
class EncodedScript : public platform::ByteSource {
public:
    EncodedScript(const ScriptPieces& script, std::string added) : script_(script), added_(std::move(added)) {}

    std::optional<std::string_view> Next() override
    {
        for (;;) {
            if (refused_ || !Take())
                return refused_ ? std::nullopt : std::optional<std::string_view>(std::string_view());
            if (!piece_.empty() && Encode())
                return std::string_view(piece_);
        }
    }

    // What a write that ended early did not take is still read through, so
    // that a refused character is named whatever else failed.
    void Drain()
    {
        while (!refused_ && Take())
            Encode();
    }
    // The first character the code page cannot hold, if any; known once
    // the write or Drain() has read every piece.
    const std::optional<platform::Unencodable>& Refused() const { return refused_; }

private:
    // The next piece into piece_; false at the end.
    bool Take()
    {
        if (!scriptEnded_ && script_(piece_))
            return true;
        scriptEnded_ = true;
        if (added_.empty())
            return false;
        piece_ = std::move(added_);
        added_.clear();
        return true;
    }
    // In place; false, with the character named, when one is refused.
    bool Encode()
    {
        const std::size_t given = piece_.size();
        platform::Encoded encoded = platform::EncodeInPlace(std::move(piece_));
        if (encoded.failure) {
            refused_ = std::move(encoded.failure);
            refused_->offset += bytesBefore_;
            refused_->line += lineFeedsBefore_;
            return false;
        }
        piece_ = std::move(encoded.bytes);
        bytesBefore_ += given;
        lineFeedsBefore_ += platform::utf8::LineFeeds(piece_);
        return true;
    }

    const ScriptPieces& script_;
    std::string added_;
    bool scriptEnded_ = false;
    std::string piece_;
    std::size_t bytesBefore_ = 0;
    std::size_t lineFeedsBefore_ = 0;
    std::optional<platform::Unencodable> refused_;
};

}  // namespace

Result<std::string> InitFilePath(const platform::System& system)
{
    Result<std::string> directory = system.ExecutableDirectory();
    if (!directory)
        return Fail(directory.reason());
    return platform::JoinPath(directory.value(), InitFileName);
}

SaveOutcome SaveInitFile(const ScriptPieces& script, YesNoChoice startServer, const platform::System& system)
{
    SaveOutcome outcome;
    if (startServer == YesNoChoice::Yes)
        outcome.added = AppendLine({}, StartLine);
    Result<std::string> path = InitFilePath(system);
    if (!path) {
        outcome.message = platform::NoProgramDirectoryMessage(InitFileName, path.reason());
        return outcome;
    }
    outcome.path = std::move(path).value();
    EncodedScript bytes(script, outcome.added);
    const Status written = system.ReplaceWholeFile(outcome.path, bytes);
    bytes.Drain();
    if (const std::optional<platform::Unencodable>& refused = bytes.Refused())
        outcome.message = platform::UnencodableMessage(outcome.path, *refused, system.Exists(outcome.path));
    else if (!written)
        outcome.message = platform::WriteFailedMessage(outcome.path, written, system.Exists(outcome.path));
    else
        outcome.written = true;
    return outcome;
}

SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system)
{
    bool given = false;
    return SaveInitFile(
        [&](std::string& piece) {
            if (given)
                return false;
            piece = std::move(script);
            given = true;
            return true;
        },
        startServer, system);
}

std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode)
{
    if (shellCode > platform::ShellFailureLimit)
        return std::nullopt;
    return "Failed to start " + platform::QuotedPath(path);
}

}  // namespace orvane::script
