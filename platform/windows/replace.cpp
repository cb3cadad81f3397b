// The Windows side of the platform layer.
#include "platform.h"
#include "platform_internal.h"
#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace orvane::platform {
namespace {

// The conversion calls take int lengths; longer text goes through in pieces
// of this size, which leaves room for the growth from one form to the other.
constexpr std::size_t ConversionPiece = std::size_t{1} << 28;

// UTF-16 -> UTF-8. Input that came from the system is well formed; a stray
// surrogate becomes U+FFFD rather than stopping the conversion.
std::string Narrow(std::wstring_view wide)
{
    std::string out;
    while (!wide.empty()) {
        std::size_t take = std::min(wide.size(), ConversionPiece);
        // Keep a surrogate pair in one piece.
        if (take < wide.size() && wide[take - 1] >= 0xD800 && wide[take - 1] <= 0xDBFF)
            --take;
        const int inLength = static_cast<int>(take);
        const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, nullptr, 0, nullptr, nullptr);
        if (needed <= 0)
            break;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(needed));
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, out.data() + at, needed, nullptr, nullptr);
        wide.remove_prefix(take);
    }
    return out;
}

// UTF-8 -> UTF-16; a malformed sequence becomes U+FFFD.
std::wstring Widen(std::string_view text)
{
    std::wstring out;
    while (!text.empty()) {
        std::size_t take = std::min(text.size(), ConversionPiece);
        // Back up to the start of a sequence so that none is split.
        while (take < text.size() && take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
            --take;
        if (take == 0)
            take = std::min(text.size(), ConversionPiece);
        const int inLength = static_cast<int>(take);
        const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, nullptr, 0);
        if (needed <= 0)
            break;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(needed));
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, out.data() + at, needed);
        text.remove_prefix(take);
    }
    return out;
}

// The system's own words for an error code, as one sentence without its
// final period, so that callers can place it inside their own sentence.
std::string SystemReason(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string reason;
    if (length > 0 && buffer)
        reason = Narrow(std::wstring_view(buffer, length));
    if (buffer)
        ::LocalFree(buffer);
    reason = AsClause(std::move(reason));
    if (reason.empty())
        reason = "system error " + std::to_string(error);
    return reason;
}

Failure LastErrorFailure()
{
    return Fail(SystemReason(::GetLastError()));
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        if (!valid())
            return true;
        const BOOL closed = ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Each piece as the source gives it, then the disk: 0, the system's error,
// or Stopped when the source stopped.
constexpr DWORD Stopped = ~DWORD{0};

DWORD WriteFrom(HANDLE file, ByteSource& source)
{
    for (;;) {
        const std::optional<std::string_view> piece = source.Next();
        if (!piece)
            return Stopped;
        if (piece->empty())
            return ::FlushFileBuffers(file) ? 0 : ::GetLastError();
        if (!WriteAll(file, *piece))
            return ::GetLastError();
    }
}

// Room for a file's old bytes, or false when there is no memory for them.
bool Resized(std::string& bytes, LONGLONG size)
{
    try {
        bytes.resize(static_cast<std::size_t>(size));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// From the start of the file: its length, then every byte, then the disk.
bool Rewrite(HANDLE file, std::string_view bytes)
{
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(file) && WriteAll(file, bytes)
           && ::FlushFileBuffers(file);
}

// Whether the ANSI code page holds a character, asked of the system once per
// character; ASCII too, as not every code page keeps all of it.
class EncodabilityCache {
public:
    bool Encodable(char32_t cp)
    {
        if (cp < 0x80) {
            if (!asciiKnown_[cp]) {
                ascii_[cp] = Ask(cp);
                asciiKnown_[cp] = true;
            }
            return ascii_[cp];
        }
        const auto found = others_.find(cp);
        if (found != others_.end())
            return found->second;
        const bool encodable = Ask(cp);
        others_.emplace(cp, encodable);
        return encodable;
    }

private:
    static bool Ask(char32_t cp)
    {
        wchar_t units[2];
        int count = 1;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            count = 2;
        } else if (cp < 0x10000) {
            units[0] = static_cast<wchar_t>(cp);
        } else {
            return false;
        }
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes,
                                            nullptr, &usedDefault);
        return n > 0 && !usedDefault;
    }

    bool ascii_[0x80] = {};
    bool asciiKnown_[0x80] = {};
    std::unordered_map<char32_t, bool> others_;
};

// The first place in text that cannot be written: a character the ANSI code
// page cannot hold, or bytes that are not UTF-8, whichever comes first.
std::optional<Unencodable> FirstUnencodable(std::string_view text)
{
    EncodabilityCache cache;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(text, pos);
        if (cp == utf8::Malformed)
            return detail::MalformedAt(text, start);
        if (!cache.Encodable(cp))
            return detail::NotInCodePageAt(text, start, cp);
    }
    return std::nullopt;
}

// The file a path leads to: the path itself, or, when it is a symbolic link
// (a reparse point, or under Wine a link of the host), the file at its end,
// which is then replaced in its own directory so that the link stays.
struct Target {
    std::wstring file;
    bool viaLink = false;
};

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\x" -> "\\server\x".
std::wstring WithoutLongPrefix(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
           == CSTR_EQUAL;
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(n < needed ? n : 0);
    return full.empty() ? path : full;
}

Failure LinkFailure(detail::ReplaceFailure::Kind kind, DWORD error, std::string what = {})
{
    return detail::ReplaceReason({kind, {}, {}, error ? SystemReason(error) : "", std::move(what), {}});
}

Result<Target> ResolveLinks(const std::wstring& path)
{
    using Kind = detail::ReplaceFailure::Kind;
    // No access asked for: only the file's identity and name are wanted.
    Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_CANT_RESOLVE_FILENAME)
            return LinkFailure(Kind::LinkLoop, error);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return LinkFailure(Kind::LinkMissing, 0);
        // No file yet, or one whose fault the write will name.
        return Target{path, false};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return LinkFailure(Kind::NotRegular, 0, "a device");
    if (::GetFileInformationByHandle(file.get(), &information)
        && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return LinkFailure(Kind::NotRegular, 0, "a directory");
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return Target{path, false};
        if (n < final.size()) {
            final.resize(n);
            break;
        }
        final.assign(n + 1, L'\0');
    }
    final = WithoutLongPrefix(std::move(final));
    if (SamePath(final, FullPath(path)))
        return Target{path, false};
    return Target{final, true};
}

bool AnsiIsUtf8()
{
    return ::GetACP() == CP_UTF8;
}

}  // namespace

std::string CodePageName()
{
    const UINT page = ::GetACP();
    if (page == CP_UTF8)
        return "UTF-8";
    return detail::CodePageWording("CP" + std::to_string(page));
}

std::string Decode(std::string_view bytes)
{
    if (AnsiIsUtf8())
        return std::string(bytes);
    std::wstring wide;
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), ConversionPiece);
        const int inLength = static_cast<int>(take);
        const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
        if (needed > 0) {
            const std::size_t at = wide.size();
            wide.resize(at + static_cast<std::size_t>(needed));
            ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, wide.data() + at, needed);
        }
        bytes.remove_prefix(take);
    }
    return Narrow(wide);
}

Encoded Encode(std::string_view text)
{
    Encoded result;
    // The system's conversion would write U+FFFD (or, in a UTF-8 code page,
    // the very bytes) for malformed text; it is refused here as on Linux.
    if (utf8::FirstMalformed(text) != std::string_view::npos) {
        result.failure = FirstUnencodable(text);
        return result;
    }
    if (AnsiIsUtf8()) {
        // The text is already in the system's code page.
        result.bytes.assign(text);
        return result;
    }

    // One call for the whole text (in pieces only beyond 256 Mi characters):
    // nearly every script fits, and this is fast however long it is.
    const std::wstring wide = Widen(text);
    bool refused = false;
    std::size_t done = 0;
    while (done < wide.size()) {
        std::size_t take = std::min(wide.size() - done, ConversionPiece);
        if (done + take < wide.size() && wide[done + take - 1] >= 0xD800 && wide[done + take - 1] <= 0xDBFF)
            --take;
        const int inLength = static_cast<int>(take);
        BOOL usedDefault = FALSE;
        const int needed = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + done, inLength,
                                                 nullptr, 0, nullptr, &usedDefault);
        if (needed <= 0 || usedDefault) {
            refused = true;
            break;
        }
        const std::size_t at = result.bytes.size();
        result.bytes.resize(at + static_cast<std::size_t>(needed));
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + done, inLength, result.bytes.data() + at,
                              needed, nullptr, nullptr);
        done += take;
    }
    if (!refused)
        return result;

    // Only now look for the character, one at a time, to name it and its line.
    result.bytes.clear();
    result.failure = FirstUnencodable(text);
    if (!result.failure)  // the system refused the whole but no single part of it
        result.failure = Unencodable{Unencodable::Kind::NotInCodePage, 0xFFFD, {}, 0, 1};
    return result;
}

Encoded EncodeInPlace(std::string text)
{
    // Every code page Windows runs in holds ASCII as it is, and a UTF-8 one
    // all of Unicode: there the text is its own bytes.
    if (AnsiIsUtf8() ? utf8::FirstMalformed(text) == std::string_view::npos : utf8::EndOfAscii(text, 0) == text.size())
        return {std::move(text), std::nullopt};
    return Encode(text);
}

Result<std::string> System::ExecutableDirectory() const
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return LastErrorFailure();
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        // Truncated: the whole name did not fit.
        buffer.assign(buffer.size() * 2, L'\0');
    }
    const auto separator = buffer.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return Fail("the system reports the program's file as " + QuotedPath(Narrow(buffer))
                    + ", which names no directory");
    buffer.resize(separator);
    return Narrow(buffer);
}

namespace {

// The one temporary a save of file writes first, beside it.
std::wstring TemporaryBeside(const std::wstring& file)
{
    const auto separator = file.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    return file.substr(0, nameStart) + Widen(detail::TemporaryNameFor(Narrow(file.substr(nameStart))));
}

}  // namespace

// Replacing a file follows the Linux side's policy: the file a link leads to
// is replaced in its own directory, only a regular file is, and the new text
// is written to the one temporary file beside it first. Who may follow a
// link is the system's rule here (creating one needs a privilege), so no
// owner check is made.
Status System::ReplaceWholeFile(const std::string& path, ByteSource& source) const
{
    const Result<Target> resolved = ResolveLinks(Widen(path));
    if (!resolved)
        return Fail(resolved.reason());
    const Target& target = resolved.value();
    const std::wstring& file = target.file;
    const std::string shown = Narrow(file);
    using Kind = detail::ReplaceFailure::Kind;
    const auto failure = [&](Kind kind, DWORD error, DWORD restoreError = 0) {
        return detail::ReplaceReason({kind, DirectoryOf(shown), target.viaLink ? shown : std::string(),
                                      error ? SystemReason(error) : std::string(), std::string(),
                                      restoreError ? SystemReason(restoreError) : std::string()});
    };
    // A directory that refuses the new file is named; so is one that is not there.
    const auto directoryFailure = [&](DWORD error) {
        switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return failure(Kind::DirectoryUnwritable, error);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_FILE_NOT_FOUND:  // creating a new file: it is the way there that is missing
            return failure(Kind::DirectoryMissing, error);
        default: return failure(Kind::System, error);
        }
    };
    const std::wstring temporary = TemporaryBeside(file);

    // What a killed save left goes first. A save still writing holds its
    // temporary open to no one else, so that one stays.
    if (!::DeleteFileW(temporary.c_str()) && ::GetLastError() == ERROR_SHARING_VIOLATION)
        return failure(Kind::Busy, 0);
    Handle handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            detail::ReplaceFailure taken{Kind::TemporaryTaken,
                                         DirectoryOf(shown),
                                         target.viaLink ? shown : std::string(),
                                         {},
                                         Narrow(temporary),
                                         {}};
            return detail::ReplaceReason(taken);
        }
        // No new file here, but the old one may be writable: rewritten in
        // place, its old bytes put back should that fail.
        if (error == ERROR_ACCESS_DENIED) {
            // Not atomic: nothing is changed until every byte is at hand.
            const std::optional<std::string> bytes = detail::Gather(source);
            if (!bytes)
                return detail::SourceStopped();
            Handle old(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            LARGE_INTEGER size{};
            std::string previous;
            DWORD got = 0;
            if (old.valid() && ::GetFileType(old.get()) == FILE_TYPE_DISK && ::GetFileSizeEx(old.get(), &size)
                && size.QuadPart < (LONGLONG{1} << 30) && Resized(previous, size.QuadPart)) {
                if (::ReadFile(old.get(), previous.data(), static_cast<DWORD>(previous.size()), &got, nullptr)
                    && got == previous.size()) {
                    if (Rewrite(old.get(), *bytes))
                        return {};
                    const DWORD writeError = ::GetLastError();
                    if (!Rewrite(old.get(), previous))
                        return failure(Kind::NotRestored, writeError, ::GetLastError());
                    return failure(Kind::System, writeError);
                }
            }
        }
        return directoryFailure(error);
    }
    const auto abandon = [&](DWORD error) -> Status {
        handle.Close();
        ::DeleteFileW(temporary.c_str());
        return error == Stopped ? Status(detail::SourceStopped()) : Status(failure(Kind::System, error));
    };
    if (const DWORD error = WriteFrom(handle.get(), source); error != 0)
        return abandon(error);
    // Hidden while incomplete, not once it is the file.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic);
    // Renamed through the open handle, so that no other save can put a file
    // of its own under the temporary's name before the rename.
    std::vector<char> rename(sizeof(FILE_RENAME_INFO) + file.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(rename.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(file.size() * sizeof(wchar_t));
    std::copy(file.begin(), file.end(), info->FileName);
    if (::SetFileInformationByHandle(handle.get(), FileRenameInfo, info, static_cast<DWORD>(rename.size())))
        return handle.Close() ? Status{} : failure(Kind::System, ::GetLastError());
    const DWORD renameError = ::GetLastError();
    if (renameError != ERROR_INVALID_PARAMETER && renameError != ERROR_NOT_SUPPORTED
        && renameError != ERROR_INVALID_FUNCTION && renameError != ERROR_CALL_NOT_IMPLEMENTED)
        return abandon(renameError);
    // A file system that renames only by name.
    if (!handle.Close())
        return abandon(::GetLastError());
    if (!::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(::GetLastError());
    return {};
}

// A save still writing holds its temporary open to no one else, so that one
// stays.
void System::RemoveLeftover(const std::string& path) const
{
    if (const Result<Target> resolved = ResolveLinks(Widen(path)))
        ::DeleteFileW(TemporaryBeside(resolved.value().file).c_str());
}

Result<std::string> System::ReadWholeFile(const std::string& path, std::size_t maxBytes) const
{
    const std::wstring wide = Widen(path);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // Opened without backup semantics, a directory is "access denied".
        if (const DWORD attributes = ::GetFileAttributesW(wide.c_str());
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail("it is a directory, not a regular file");
        return Fail(SystemReason(error));
    }
    // A pipe or a device ("\\.\pipe\...", "NUL", "CON") is no file to read whole.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return Fail("it is a pipe or a device, not a regular file");
    // The size of the file opened, not of whatever has the name now.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        return Fail(detail::TooLargeReason(static_cast<std::uint64_t>(size.QuadPart), maxBytes));
    return detail::ReadAtMost(static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart, 0)), maxBytes,
                              [&file](char* buffer, std::size_t want) -> Result<std::size_t> {
                                  DWORD got = 0;
                                  if (!::ReadFile(file.get(), buffer, static_cast<DWORD>(want), &got, nullptr))
                                      return LastErrorFailure();
                                  return std::size_t{got};
                              });
}

bool System::Exists(const std::string& path) const
{
    return ::GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PrepareProcess()
{
    // Windows has no signal for a file-size limit: a failed write is an error.
}

}  // namespace orvane::platform
