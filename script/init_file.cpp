#include "init_file.h"

#include "file_messages.h"
#include "utf8.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane::script {
namespace {

// What is passed on to the writer at a time, and how many such pieces may
// be held at once: enough for the conversion and the write to overlap, far
// less than a long script.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;
constexpr std::size_t MaxPieces = 16;

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

Result<std::string> InitFilePath(const platform::System& system)
{
    Result<std::string> directory = system.ExecutableDirectory();
    if (!directory)
        return Fail(directory.reason());
    return platform::JoinPath(directory.value(), InitFileName);
}

// The script's pieces on their way from the caller's thread to the writer's,
// which encodes each as it takes it. Their storage is used again once
// written, so that a long script costs neither its length in memory nor the
// kernel's first touch of that much.
class InitFileSave::Pipe : public platform::ByteSource {
public:
    // The caller's side. An empty piece to fill, once fewer than MaxPieces
    // are held.
    std::string Spare()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ < MaxPieces; });
        ++held_;
        if (spare_.empty())
            return {};
        std::string piece = std::move(spare_.back());
        spare_.pop_back();
        return piece;
    }
    void Put(std::string piece)
    {
        const std::lock_guard lock(mutex_);
        full_.push_back(std::move(piece));
        changed_.notify_all();
    }
    // No more pieces; abandoned when the Save is left unfinished.
    void End(bool abandoned)
    {
        const std::lock_guard lock(mutex_);
        if (ended_)
            return;
        ended_ = true;
        abandoned_ = abandoned;
        changed_.notify_all();
    }

    // The writer's side: the next piece in the code page, until a character
    // is refused.
    std::optional<std::string_view> Next() override
    {
        std::optional<std::string> piece = Take();
        if (!piece)
            return abandoned_ ? std::nullopt : std::optional<std::string_view>(std::string_view());
        if (!Encode(*piece))
            return std::nullopt;
        writing_ = std::move(*piece);
        return std::string_view(writing_);
    }
    // What a write that ended early did not take is still read through, so
    // that a refused character is named whatever else failed, and so that the
    // caller is not kept waiting for room.
    void Drain()
    {
        while (std::optional<std::string> piece = Take())
            if (!refused_)
                Encode(*piece);
    }
    // The first character the code page cannot hold, if any; known once
    // Drain() has returned.
    const std::optional<platform::Unencodable>& Refused() const { return refused_; }

private:
    // The next piece given, once the one before is done with; none at the end.
    std::optional<std::string> Take()
    {
        std::unique_lock lock(mutex_);
        if (writingHeld_) {
            writing_.clear();
            spare_.push_back(std::move(writing_));
            writingHeld_ = false;
            --held_;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !full_.empty() || ended_; });
        if (full_.empty() || abandoned_)
            return std::nullopt;
        std::string piece = std::move(full_.front());
        full_.pop_front();
        writingHeld_ = true;
        return piece;
    }
    // In place; false, with the character named, when one is refused.
    bool Encode(std::string& piece)
    {
        const std::size_t given = piece.size();
        platform::Encoded encoded = platform::EncodeInPlace(std::move(piece));
        if (encoded.failure) {
            refused_ = std::move(encoded.failure);
            refused_->offset += bytesBefore_;
            refused_->line += lineFeedsBefore_;
            return false;
        }
        piece = std::move(encoded.bytes);
        bytesBefore_ += given;
        lineFeedsBefore_ += platform::utf8::LineFeeds(piece);
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> full_;
    std::vector<std::string> spare_;
    std::size_t held_ = 0;  // pieces being filled, waiting, or being written
    bool ended_ = false;
    bool abandoned_ = false;

    // The writer's alone.
    std::string writing_;
    bool writingHeld_ = false;
    std::size_t bytesBefore_ = 0;
    std::size_t lineFeedsBefore_ = 0;
    std::optional<platform::Unencodable> refused_;
};

InitFileSave::InitFileSave(YesNoChoice startServer, const platform::System& system, std::function<void()> whenEnded)
    : system_(system), whenEnded_(std::move(whenEnded)), startServer_(startServer == YesNoChoice::Yes)
{
    Result<std::string> path = InitFilePath(system);
    if (!path) {
        unnamed_ = path.reason();
        return;
    }
    path_ = std::move(path).value();
    pipe_ = std::make_unique<Pipe>();
    piece_ = pipe_->Spare();
}

InitFileSave::~InitFileSave()
{
    if (!writer_.joinable())
        return;
    pipe_->End(true);
    writer_.join();
}

void InitFileSave::Add(std::string_view piece)
{
    if (!pipe_ || finished_)
        return;
    if (piece_.capacity() < PieceBytes)
        piece_.reserve(PieceBytes + PieceBytes / 4);
    while (piece_.size() + piece.size() >= PieceBytes) {
        // Cut where a character starts: the writer encodes each piece alone.
        std::size_t take = PieceBytes - piece_.size();
        for (int back = 0; back < 3 && take > 0 && take < piece.size() && IsContinuation(piece[take]); ++back)
            --take;
        piece_ += piece.substr(0, take);
        piece.remove_prefix(take);
        PassOn(false);
    }
    piece_ += piece;
}

void InitFileSave::Add(std::string&& piece)
{
    if (!pipe_ || finished_ || !piece_.empty()) {
        Add(std::string_view(piece));
        return;
    }
    piece_ = std::move(piece);
    if (piece_.size() >= PieceBytes)
        PassOn(false);
}

void InitFileSave::PassOn(bool last)
{
    // An empty piece would read as the end.
    if (!piece_.empty())
        pipe_->Put(std::move(piece_));
    if (last)
        return;
    // The write goes on beside the reading. Started with the first piece,
    // so that a Save left before any piece touches no file.
    if (!writer_.joinable())
        writer_ = std::thread(&InitFileSave::Write, this);
    piece_ = pipe_->Spare();
}

std::string InitFileSave::Finish()
{
    if (finished_)
        return added_;
    if (startServer_) {
        added_ = AppendLine({}, StartLine);
        Add(added_);
    }
    finished_ = true;
    if (!pipe_) {
        outcome_.message = platform::NoProgramDirectoryMessage(InitFileName, *unnamed_);
        if (whenEnded_)
            whenEnded_();
        return added_;
    }
    PassOn(true);
    pipe_->End(false);
    // A script of one piece is written at once: a thread would only add
    // its start to so short a write.
    if (!writer_.joinable())
        writer_ = std::thread(&InitFileSave::Write, this);
    return added_;
}

SaveOutcome InitFileSave::Outcome()
{
    Finish();
    if (writer_.joinable())
        writer_.join();
    SaveOutcome outcome = outcome_;
    outcome.added = added_;
    return outcome;
}

void InitFileSave::Write()
{
    const Status written = system_.ReplaceWholeFile(path_, *pipe_);
    pipe_->Drain();
    outcome_.path = path_;
    if (const std::optional<platform::Unencodable>& refused = pipe_->Refused())
        outcome_.message = platform::UnencodableMessage(path_, *refused, system_.Exists(path_));
    else if (!written)
        outcome_.message = platform::WriteFailedMessage(path_, written, system_.Exists(path_));
    else
        outcome_.written = true;
    if (whenEnded_)
        whenEnded_();
}

SaveOutcome SaveInitFile(InitScript script, YesNoChoice startServer, const platform::System& system)
{
    InitFileSave save(startServer, system);
    save.Add(std::move(script));
    return save.Outcome();
}

std::optional<std::string> OpenVerdictMessage(const std::string& path, int shellCode)
{
    if (shellCode > platform::ShellFailureLimit)
        return std::nullopt;
    return "Failed to start " + platform::QuotedPath(path);
}

}  // namespace orvane::script
