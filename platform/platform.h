// The few things OrvaneDED needs from the operating system, behind one
// interface with a Linux side (linux/) and a Windows side (windows/), each in
// files of the same names. Nothing here depends on a window toolkit.
//
// Text inside the program is UTF-8. Files on disk are 8-bit text in the
// system's code page: Encode() and Decode() convert between the two.
#pragma once

#include "open_verdict.h"
#include "result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// A native top-level window (HWND on Windows, an X11 window id on Linux);
// 0 when there is none.
using WindowHandle = std::uintptr_t;

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// directory + separator + name, with no further normalisation.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory part of a path as the system resolves it: "." for a bare
// name, the root itself ("/", or "C:\" on Windows) for a file in a root.
std::string DirectoryOf(std::string_view path);

// A path as the operator is shown it, between single quotes. A path that is
// not valid UTF-8 or holds control characters is shown as `ls -b` shows it:
// each such byte as \xNN and a backslash as \\ (on Linux; on Windows the
// backslash is the separator and stays as it is), so that every byte can be
// read off the message and nothing is replaced by a stand-in character.
std::string QuotedPath(std::string_view path);

// A system's message as a clause to set inside a sentence: without the
// blanks, line ends and final periods it may end in.
std::string AsClause(std::string text);

// Called once when the program starts, before any file is written: a write
// beyond the process's file-size limit then fails with an error the tool
// reports, instead of ending the process (SIGXFSZ) and losing the script.
void PrepareProcess();

// ---- Code page -------------------------------------------------------------

// The 8-bit code page the files are written in, e.g. "Windows-1252".
std::string CodePageName();

// Every byte becomes exactly one character; never fails.
std::string Decode(std::string_view bytes);

// Why a text cannot be written: a character the code page has no byte for,
// or bytes that are not well-formed UTF-8 (which no character can stand for).
struct Unencodable {
    enum class Kind { NotInCodePage, MalformedUtf8 };
    Kind kind = Kind::NotInCodePage;
    char32_t codePoint = 0;  // NotInCodePage: the character
    std::string sequence;    // MalformedUtf8: the offending bytes (at most 4)
    std::size_t offset = 0;  // where it starts, in bytes from the start of the text
    std::size_t line = 0;    // the line it is on, from 1
};

struct Encoded {
    std::string bytes;                   // valid only when !failure
    std::optional<Unencodable> failure;  // the first character that cannot be written
};

// One byte per character. Refuses (rather than substituting '?') when a
// character has no byte of its own in the code page, and when the text is not
// well-formed UTF-8; the failure names the first such place.
Encoded Encode(std::string_view utf8);

// The same, with the bytes written over the text's own: no character takes
// more bytes in the code page than in UTF-8, so a long text is not copied.
Encoded EncodeInPlace(std::string utf8);

// "U+4E2D": how a refused character is named to the operator.
std::string CodePointName(char32_t codePoint);

// ---- Shell open ------------------------------------------------------------

// ShellExecute's convention: a result of 32 or less means the file could not
// be opened; anything greater means the system has started its application.
inline constexpr int ShellFailureLimit = 32;

// ---- Writing a file in pieces -------------------------------------------------

// A file's bytes handed over as they are made, so that a long file is
// written without ever being held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The next bytes, valid until the following call; empty once every byte
    // has been given. std::nullopt when the rest cannot be made: nothing of
    // what was given then reaches the file.
    virtual std::optional<std::string_view> Next() = 0;
};

// ---- The system ------------------------------------------------------------

// The effectful calls, as virtual members so that a test can stand in for
// one of them (a temporary directory for the executable's, a recorder for the
// shell) while the rest stay real.
class System {
public:
    virtual ~System() = default;

    // The directory holding the running executable, as the system reports it,
    // without a trailing separator.
    virtual Result<std::string> ExecutableDirectory() const;

    // Replaces the file whole: the bytes go to a new file beside it, which
    // then takes the old one's place, so a failed write leaves the old file
    // as it was and leaves nothing else behind. A process killed while it
    // saves can leave one hidden file beside it (".NAME.saving"), which the
    // next save of the file removes. The new file keeps the old one's owner
    // and group where the process may set them, and its permissions without
    // the set-user-ID, set-group-ID and sticky bits. Where the directory
    // takes no new file but the file itself may be written, it is rewritten
    // in place instead, and its old bytes are put back if that fails. When
    // path is a symbolic link, the file it leads to is replaced in its own
    // directory and the link stays. Only a regular file is replaced.
    // The bytes are taken from the source as they are written; a source that
    // stops fails the replacement as a failed write does, and only a
    // rewrite in place takes every byte before it begins.
    virtual Status ReplaceWholeFile(const std::string& path, ByteSource& bytes) const;
    // The same with every byte at hand.
    Status ReplaceWholeFile(const std::string& path, std::string_view bytes) const;

    // Removes the hidden file a save of path that was killed may have left
    // beside the file (".NAME.saving", which can hold the text), unless a
    // save of it is under way. Nothing is said when there is none or it
    // cannot be removed: the next save tries again.
    virtual void RemoveLeftover(const std::string& path) const;

    // The whole file's bytes. Only a regular file of at most maxBytes is
    // read; a pipe, a device or a directory is refused without waiting on it.
    virtual Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) const;

    // Whether anything has this name: a file, a directory, or a link (even
    // one that leads nowhere).
    virtual bool Exists(const std::string& path) const;

    // Opens the file with the application the system associates with it, in a
    // normal window. Returns at once; the verdict, a ShellExecute-style code
    // (see ShellFailureLimit), may come later.
    virtual OpenVerdict OpenWithAssociatedApplication(const std::string& path, WindowHandle owner) const;
};

// The real system.
const System& NativeSystem();

}  // namespace orvane::platform
