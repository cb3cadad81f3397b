/*
 * Turns failures to write or open a file into the text an operator reads. Write messages name the
 * file, give the cause, then say on a second line what state the file is in, while a failed open
 * needs only the first two. ReplaceReason works a step earlier: it words a failed replacement as a
 * clause with no full stop, which the message functions can set between their colon and their
 * period.
 */
#include "file_messages.h"

#include "replace_policy.h"

#include <cstdio>

namespace orvane::platform {
namespace {

// What became of the file: say it is as it was only when there was one.
std::string Consequence(bool fileExisted)
{
    return fileExisted ? "Nothing was written; the file is as it was." : "Nothing was written.";
}

// Two upper-case digits a byte with single spaces between, so the bytes C3 28 give "C3 28"; no
// bytes give an empty string.
std::string HexBytes(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char buffer[4];
        // Without the cast, a byte from 80 up would be negative where char is signed, and would
        // print as a run of F digits cut off by the buffer.
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(c));
        if (!out.empty())
            out += ' ';
        out += buffer;
    }
    return out;
}

}  // namespace

// Both branches begin with "line N holds", the words the fuzz check of Save looks for in its
// message.
std::string UnencodableMessage(const std::string& path, const Unencodable& failure, bool fileExisted)
{
    std::string what;
    if (failure.kind == Unencodable::Kind::MalformedUtf8)
        what = "line " + std::to_string(failure.line) + " holds bytes that are not valid UTF-8 ("
               + HexBytes(failure.sequence) + " at byte offset " + std::to_string(failure.offset)
               + " of the text), so no character of the code page " + CodePageName() + " can stand for them";
    else
        what = "line " + std::to_string(failure.line) + " holds the character " + CodePointName(failure.codePoint)
               + ", which the code page " + CodePageName() + " cannot represent";
    return "Could not write " + QuotedPath(path) + ": " + what + ".\n" + Consequence(fileExisted);
}

std::string WriteFailedMessage(const std::string& path, const std::string& reason, bool fileExisted)
{
    return "Could not write " + QuotedPath(path) + ": " + reason + ".\n" + Consequence(fileExisted);
}

std::string WriteFailedMessage(const std::string& path, const Status& written, bool fileExisted)
{
    // An untouched file gets the ordinary wording, with fileExisted choosing its last sentence.
    // Past this point fileExisted no longer matters, since neither of those sentences would be
    // true of a half-written file.
    if (!written.fileChanged())
        return WriteFailedMessage(path, written.reason(), fileExisted);
    return "Could not write " + QuotedPath(path) + ": " + written.reason()
           + ".\nThe file now holds only part of the new text: save again once the fault is mended.";
}

namespace detail {

Failure ReplaceReason(const ReplaceFailure& failure)
{
    using Kind = ReplaceFailure::Kind;
    // Appended only by the kinds that have system words to quote; a kind such as DirectoryMissing
    // says everything itself.
    const std::string system = " (" + failure.system + ")";
    const bool viaLink = !failure.link.empty();
    // Where the link's own file is meant, the reason says so first.
    const std::string via
        = viaLink ? "it is a link to " + QuotedPath(failure.link) + ", which could not be replaced: " : std::string();
    // For directory /b this gives "the directory /b does not exist", or, through a link to /b/f,
    // "it is a link to /b/f, whose directory /b does not exist", with paths as QuotedPath shows
    // them.
    const auto directory = [&](const std::string& what) {
        if (viaLink)
            return Fail("it is a link to " + QuotedPath(failure.link) + ", whose directory "
                        + QuotedPath(failure.directory) + " " + what);
        return Fail("the directory " + QuotedPath(failure.directory) + " " + what);
    };
    switch (failure.kind) {
    case Kind::DirectoryUnwritable: return directory("cannot be written to" + system);
    case Kind::DirectoryMissing: return directory("does not exist");
    case Kind::DirectoryUnreachable: return directory("cannot be reached" + system);
    case Kind::OthersFile:
        return Fail(via + "the file belongs to another user, and the directory " + QuotedPath(failure.directory)
                    + " lets only a file's owner replace it" + system);
    case Kind::FileProtected:
        return Fail(via + "the file is marked immutable or append-only, so it cannot be replaced" + system);
    case Kind::FileRefused: return Fail(via + "the file itself cannot be replaced" + system);
    case Kind::NotRegular:
        if (viaLink)
            return Fail("it is a link to " + QuotedPath(failure.link) + ", which is " + failure.what
                        + ", not a regular file");
        return Fail("it is " + failure.what + ", not a regular file");
    // Here what is a file name, so it is quoted; under NotRegular it is a phrase that follows "it
    // is".
    case Kind::TemporaryTaken:
        return Fail(via + "the name " + QuotedPath(failure.what)
                    + ", where the new text is written first, is taken by a file this user may not remove");
    case Kind::Busy: return directory("is being written by another save that has not finished");
    // Two faults are told: the one that stopped the write, as the main clause, and the one that
    // stopped the repair, in brackets. This is the one kind that marks the file as changed.
    case Kind::NotRestored: {
        Failure changed
            = Fail(via + failure.system + ", and its old content could not be put back (" + failure.restore + ")");
        changed.fileChanged = true;
        return changed;
    }
    case Kind::LinkMissing:
        if (!viaLink)
            return Fail("it is a link to a file that does not exist");
        return Fail("it is a link to " + QuotedPath(failure.link) + ", which does not exist");
    // Names the link's target without testing viaLink, so this kind needs link filled in.
    case Kind::LinkUnreachable:
        return Fail("it is a link to " + QuotedPath(failure.link) + ", which cannot be reached" + system);
    case Kind::LinkLoop:
        if (viaLink)
            return Fail("it is a link to " + QuotedPath(failure.link) + ", which leads round in a loop of links"
                        + system);
        // Nothing separates what from the words before it, so it must be empty or bring its own
        // leading space.
        return Fail("it is a link that leads round in a loop of links" + failure.what + system);
    case Kind::LinkNotFollowed:
        return Fail("it is a link that another user made in the shared directory " + QuotedPath(failure.directory)
                    + ", and such a link is not followed");
    case Kind::LinkUnreadable: return Fail("it is a link that cannot be read" + system);
    case Kind::LinkEmpty: return Fail("it is a link that leads nowhere");
    // Leaves the switch for the last return, where the system's words are the whole reason and so
    // stand without brackets.
    case Kind::System: break;
    }
    return Fail(via + failure.system);
}

}  // namespace detail

std::string NoProgramDirectoryMessage(std::string_view fileName, const std::string& reason)
{
    // With no directory there is no full path to name, nor any way to tell whether a file was
    // there, so the message makes no claim about an old one.
    return "Could not write " + std::string(fileName) + ": the directory of the running program cannot be found ("
           + reason + ").\n" + Consequence(false);
}

std::string OpenFailedMessage(const std::string& path, const std::string& reason)
{
    return "Could not open " + QuotedPath(path) + ": " + reason + ".";
}

}  // namespace orvane::platform
