// Replacing a file whole on Windows, in the steps replace_policy.h names.
// Who may follow a link is the system's rule here (creating one needs a
// privilege), so no owner check is made, and the new file's security is
// what its directory gives.
#include "platform.h"
#include "replace_policy.h"
#include "win32.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {
namespace {

using detail::Handle;
using detail::Narrow;
using detail::SystemReason;
using detail::Widen;
using detail::WriteEnd;
using Kind = detail::ReplaceFailure::Kind;

// ---- Which file is written, and what is refused -----------------------------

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

Failure LinkFailure(Kind kind, DWORD error, std::string what = {})
{
    return detail::ReplaceReason({kind, {}, {}, error ? SystemReason(error) : "", std::move(what), {}});
}

// Refuses, besides, what is not a regular file.
Result<Target> ResolveLinks(const std::wstring& path)
{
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

// The file a save of path writes, and the one temporary beside it.
struct Place {
    Target target;
    std::wstring temporary;
    std::string shown;  // the file's path, as the operator is shown it
};

Result<Place> PlaceOf(const std::string& path)
{
    const Result<Target> resolved = ResolveLinks(Widen(path));
    if (!resolved)
        return Fail(resolved.reason());
    const std::wstring& file = resolved.value().file;
    const auto separator = file.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring temporary
        = file.substr(0, nameStart) + Widen(detail::TemporaryNameFor(Narrow(file.substr(nameStart))));
    return Place{resolved.value(), temporary, Narrow(file)};
}

// ---- Failures: the system's error codes as their kinds ----------------------

class Failures : public detail::ReplaceFailures {
public:
    explicit Failures(const Place& place)
        : ReplaceFailures(DirectoryOf(place.shown), place.target.viaLink ? place.shown : std::string())
    {}

    using ReplaceFailures::NotRestored;

    // The directory refused the new file, or is not there.
    Failure Directory(DWORD error) const
    {
        switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return Of(Kind::DirectoryUnwritable, Words(error));
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_FILE_NOT_FOUND:  // creating a new file: it is the way there that is missing
            return Of(Kind::DirectoryMissing, Words(error));
        default: return System(error);
        }
    }

    Failure NotRestored(DWORD error, DWORD restoreError) const
    {
        return NotRestored(Words(error), Words(restoreError));
    }
    Failure System(DWORD error) const { return Of(Kind::System, Words(error)); }

private:
    static std::string Words(DWORD error) { return error ? SystemReason(error) : std::string(); }
};

// ---- How the bytes reach the disk -------------------------------------------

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

// Space for a file's old bytes, or false when there is no memory for them.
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

// Where no new file can be made beside the old one but the old one may be
// written: it is rewritten where it is. Not atomic, so its old bytes are kept
// and put back should the write fail. std::nullopt when the old file cannot
// be opened or read whole.
std::optional<Status> RewriteInPlace(const std::wstring& file, std::string_view bytes, const Failures& failures)
{
    Handle old(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    std::string previous;
    DWORD got = 0;
    if (!old.valid() || ::GetFileType(old.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(old.get(), &size)
        || size.QuadPart >= (LONGLONG{1} << 30) || !Resized(previous, size.QuadPart)
        || !::ReadFile(old.get(), previous.data(), static_cast<DWORD>(previous.size()), &got, nullptr)
        || got != previous.size())
        return std::nullopt;
    if (Rewrite(old.get(), bytes))
        return Status{};
    const DWORD writeError = ::GetLastError();
    if (!Rewrite(old.get(), previous))
        return Status(failures.NotRestored(writeError, ::GetLastError()));
    return Status(failures.System(writeError));
}

// A failed write's end: the temporary goes, and the old file is as it was.
Status Abandon(Handle& handle, const std::wstring& temporary, const Failure& failure)
{
    handle.Close();
    ::DeleteFileW(temporary.c_str());
    return failure;
}

// The complete temporary takes the old file's place. It is renamed through
// its open handle, so that no other save can put a file of its own under the
// temporary's name before the rename, or by name on a file system that
// renames only so.
Status MoveIntoPlace(Handle& handle, const std::wstring& temporary, const std::wstring& file, const Failures& failures)
{
    std::vector<char> rename(sizeof(FILE_RENAME_INFO) + file.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(rename.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(file.size() * sizeof(wchar_t));
    std::copy(file.begin(), file.end(), info->FileName);
    if (::SetFileInformationByHandle(handle.get(), FileRenameInfo, info, static_cast<DWORD>(rename.size())))
        return handle.Close() ? Status{} : Status(failures.System(::GetLastError()));
    const DWORD renameError = ::GetLastError();
    if (renameError != ERROR_INVALID_PARAMETER && renameError != ERROR_NOT_SUPPORTED
        && renameError != ERROR_INVALID_FUNCTION && renameError != ERROR_CALL_NOT_IMPLEMENTED)
        return Abandon(handle, temporary, failures.System(renameError));
    if (!handle.Close())
        return Abandon(handle, temporary, failures.System(::GetLastError()));
    if (!::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Abandon(handle, temporary, failures.System(::GetLastError()));
    return {};
}

}  // namespace

Status System::ReplaceWholeFile(const std::string& path, ByteSource& source) const
{
    // 1. The file and its temporary; 2. only a regular file (ResolveLinks).
    const Result<Place> place = PlaceOf(path);
    if (!place)
        return Fail(place.reason());
    const std::wstring& file = place.value().target.file;
    const std::wstring& temporary = place.value().temporary;
    const Failures failures(place.value());

    // 4. What a killed save left goes first. 3. A save still writing holds
    // its temporary open to no one else, so that one stays, and this save
    // waits for none.
    if (!::DeleteFileW(temporary.c_str()) && ::GetLastError() == ERROR_SHARING_VIOLATION)
        return failures.Busy();

    // 5. The temporary, hidden and opened to no one else.
    Handle handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return failures.TemporaryTaken(Narrow(temporary));
        // 6. No new file here, but the old one may be writable. Not atomic:
        // nothing is changed until every byte is at hand.
        if (error == ERROR_ACCESS_DENIED) {
            const std::optional<std::string> bytes = detail::Gather(source);
            if (!bytes)
                return detail::SourceStopped();
            if (std::optional<Status> rewritten = RewriteInPlace(file, *bytes, failures))
                return *rewritten;
        }
        return failures.Directory(error);
    }

    // 7. The bytes.
    switch (detail::WriteFrom(
        source, [&](std::string_view piece) { return WriteAll(handle.get(), piece); },
        [&] { return ::FlushFileBuffers(handle.get()) != FALSE; })) {
    case WriteEnd::Done: break;
    case WriteEnd::SystemFailed: return Abandon(handle, temporary, failures.System(::GetLastError()));
    case WriteEnd::SourceStopped: return Abandon(handle, temporary, detail::SourceStopped());
    }

    // 8. Hidden while incomplete, not once it is the file.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic);

    // 9.
    return MoveIntoPlace(handle, temporary, file, failures);
}

// A save still writing holds its temporary open to no one else, so that one
// stays.
void System::RemoveLeftover(const std::string& path) const
{
    if (const Result<Place> place = PlaceOf(path))
        ::DeleteFileW(place.value().temporary.c_str());
}

}  // namespace orvane::platform
