// Replacing a file whole (System::ReplaceWholeFile): the policy both sides
// of the platform layer follow, and the parts of it they share; not part of
// the layer's interface. Each side's replace.cpp takes the same steps, in
// this order and by these names:
//
//  1. PlaceOf: the file the path leads to, which is the path itself or the
//     end of its symbolic links (replaced in its own directory, so that the
//     link stays), and the one temporary beside it, named TemporaryNameFor.
//  2. Only a regular file is replaced: anything else is NotRegular.
//  3. One save at a time: while another save of the directory (Linux) or of
//     the file (Windows) is under way, this one fails as Busy.
//  4. What a killed save left under the temporary's name is removed, never
//     written again: it may be another name for some other file.
//  5. The temporary is made, readable by no one else while it is written.
//     On Linux it has no name until it is complete where the file system
//     allows that; a named one, which a killed save would leave behind, is
//     made only once every byte is gathered (Gather).
//  6. Where the directory takes no new file but the old one may be written,
//     RewriteInPlace instead: every byte is gathered first (Gather), the old
//     bytes are kept and put back should the write fail, and NotRestored
//     says when they could not be. On Linux a file rewritten so keeps its
//     owner and loses only its set-user-ID, set-group-ID and sticky bits.
//  7. The bytes are written to the temporary and reach the disk (WriteFrom).
//  8. The temporary is given who may read it. On Linux that is the old
//     file's owner, group and permission bits, without set-user-ID,
//     set-group-ID and sticky, as far as the process may set them, and for a
//     file that did not exist 0666 less the umask; on Windows it is no
//     longer hidden.
//  9. MoveIntoPlace: the temporary takes the old file's place by a rename.
//
// A failure from step 7 on is Abandon: the temporary is removed, and the old
// file is as it was. What went wrong is a ReplaceFailure; ReplaceReason
// (file_messages.cpp) words it the same way on both sides.
#pragma once

#include "platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::platform::detail {

// The temporary file a replacement writes before it takes the file's place:
// one fixed, hidden name per file, so that a save that is killed leaves at
// most this one behind, and the next save of the file removes it.
std::string TemporaryNameFor(std::string_view name);

// Bytes at hand, given as one piece.
class BytesAtHand : public ByteSource {
public:
    explicit BytesAtHand(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::string_view> Next() override { return std::exchange(bytes_, {}); }

private:
    std::string_view bytes_;
};

// How a write of a source's bytes ended.
enum class WriteEnd {
    Done,           // every byte is on the disk
    SystemFailed,   // the system's error says why; it is still set on return
    SourceStopped,  // the source could not make the rest
};

// Each piece as the source gives it, through writeAll(piece), then the disk,
// through sync(); each returns false when the system refuses.
template <typename WriteAll, typename Sync>
WriteEnd WriteFrom(ByteSource& source, WriteAll writeAll, Sync sync)
{
    for (;;) {
        const std::optional<std::string_view> piece = source.Next();
        if (!piece)
            return WriteEnd::SourceStopped;
        if (piece->empty())
            return sync() ? WriteEnd::Done : WriteEnd::SystemFailed;
        if (!writeAll(*piece))
            return WriteEnd::SystemFailed;
    }
}

// Every byte a source gives, for a write that must hold them all before it
// changes anything; std::nullopt when the source stops.
std::optional<std::string> Gather(ByteSource& source);

// What a replacement returns when its source stopped; the one who stopped
// it knows why, and words that.
Failure SourceStopped();

// Why a file could not be replaced, as both sides find it.
struct ReplaceFailure {
    enum class Kind {
        System,               // the system's words alone
        DirectoryUnwritable,  // the directory takes no new file
        DirectoryMissing,
        DirectoryUnreachable,
        OthersFile,     // a directory that lets only a file's owner replace it
        FileProtected,  // marked immutable or append-only
        FileRefused,    // the file itself refuses to be replaced
        NotRegular,
        TemporaryTaken,   // the temporary's name is held by something this process may not remove
        Busy,             // another save into the directory has not finished
        NotRestored,      // rewritten in place, failed, and the old bytes could not be put back
        LinkMissing,      // the link leads to nothing (link: where, when known)
        LinkUnreachable,  // the file the link leads to cannot be looked at
        LinkLoop,         // what: any more the system says of it (", or through more than 40 of them")
        LinkNotFollowed,  // another user's link in a shared directory (directory: that one)
        LinkUnreadable,
        LinkEmpty,
    };
    Kind kind = Kind::System;
    std::string directory;  // where the file is replaced
    std::string link;       // the file the path's link leads to; empty when the path is no link
    std::string system;     // the system's own words
    std::string what;       // NotRegular: what it is ("a directory"); TemporaryTaken: the temporary's path
    std::string restore;    // NotRestored: the system's words for the failed restore
};

Failure ReplaceReason(const ReplaceFailure& failure);

// The failures of one replacement once its place is known (step 1), worded
// by ReplaceReason. Each side adds how its system's errors map to kinds.
class ReplaceFailures {
public:
    using Kind = ReplaceFailure::Kind;

    // directory: where the file is replaced; link: the file the path's link
    // leads to, empty when the path is no link.
    ReplaceFailures(std::string directory, std::string link);

    // system: the system's own words, empty when it has none.
    Failure Of(Kind kind, std::string system) const;
    // what: what the file is instead ("a directory").
    Failure NotRegular(std::string what) const;
    // temporary: the temporary's path, as the operator is shown it.
    Failure TemporaryTaken(std::string temporary) const;
    Failure NotRestored(std::string system, std::string restore) const;
    Failure Busy() const;

private:
    ReplaceFailure Base(Kind kind, std::string system) const;

    std::string directory_;
    std::string link_;
};

}  // namespace orvane::platform::detail
