// Replacing a file in a small tree the input builds: files of several modes,
// links (relative, absolute, dangling, in loops, another user's in a shared
// directory), named pipes and directories. The result is judged against a
// model of the rules, not the code's own steps: a save writes exactly the
// bytes into the one regular file the path leads to, keeps its mode without
// set-ID bits, and changes nothing else; a refused save changes nothing; and
// no save leaves a file behind.
#include "fuzz_check.h"

#include "platform.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
const char* const Directories[] = {"a", "b", "shared"};
const char* const Names[] = {"Init.TXT", "x", "y"};

// What one name in the tree is.
struct Entry {
    char kind = 0;        // 'f' file, 'l' link, 'p' pipe, 'd' directory
    std::string content;  // a file's bytes, a link's target
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const Entry&) const = default;
};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name under directory, by lstat: no link is followed.
void List(const fs::path& root, const fs::path& directory, std::map<std::string, Entry>& entries)
{
    std::error_code error;
    for (const auto& item : fs::directory_iterator(directory, error)) {
        struct stat st {};
        if (::lstat(item.path().c_str(), &st) != 0)
            continue;
        Entry entry;
        entry.mode = st.st_mode & 07777;
        entry.owner = st.st_uid;
        if (S_ISLNK(st.st_mode)) {
            entry.kind = 'l';
            entry.content = fs::read_symlink(item.path(), error).string();
        } else if (S_ISREG(st.st_mode)) {
            entry.kind = 'f';
            entry.content = Read(item.path());
        } else {
            entry.kind = S_ISDIR(st.st_mode) ? 'd' : 'p';
        }
        entries.emplace(item.path().lexically_relative(root).string(), entry);
        if (S_ISDIR(st.st_mode))
            List(root, item.path(), entries);
    }
}

std::map<std::string, Entry> Snapshot(const fs::path& root)
{
    std::map<std::string, Entry> entries;
    List(root, root, entries);
    return entries;
}

// The path by its directory's real name, as the tree's listing has it.
std::string Canonical(const std::string& path)
{
    const fs::path p(path);
    std::error_code error;
    const fs::path directory = fs::canonical(p.parent_path(), error);
    return error ? path : (directory / p.filename()).string();
}

// The model: the regular file a save of path writes, or nothing when the
// save must be refused.
std::optional<std::string> Destination(const std::string& path)
{
    std::string current = path;
    std::set<std::string> seen;
    bool viaLink = false;
    for (int step = 0;; ++step) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // A new file, in a directory that must be there. Through a link
            // that leads nowhere, nothing is made.
            struct stat parent {};
            const std::string directory = fs::path(current).parent_path().string();
            if (viaLink || errno != ENOENT || ::stat(directory.c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))
                return std::nullopt;
            return Canonical(current);
        }
        if (S_ISREG(st.st_mode))
            return Canonical(current);
        if (!S_ISLNK(st.st_mode) || step >= 40 || !seen.insert(current).second)
            return std::nullopt;
        // Another user's link in a directory all may write and only owners
        // may delete from is not followed.
        const std::string directory = fs::path(current).parent_path().string();
        struct stat dir {};
        if (::stat(directory.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH)
            && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
            return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        current = target.is_absolute() ? target.string() : (fs::path(directory) / target).string();
        viaLink = true;
    }
}

void Build(FuzzedDataProvider& data, const fs::path& root)
{
    for (const char* directory : Directories)
        fs::create_directory(root / directory);
    ::chmod((root / "shared").c_str(), 01777);
    const int count = data.ConsumeIntegralInRange(0, 7);
    for (int i = 0; i < count; ++i) {
        const fs::path path = root / data.PickValueInArray(Directories) / data.PickValueInArray(Names);
        if (fs::exists(fs::symlink_status(path)))
            continue;
        switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1: {
            std::ofstream(path, std::ios::binary) << data.ConsumeRandomLengthString(64);
            ::chmod(path.c_str(), data.PickValueInArray<mode_t>({0600, 0640, 0644, 04755, 02640, 01644}));
            break;
        }
        case 2:
        case 3: {
            // Relative in its directory, relative into another, absolute,
            // to itself, or to what does not exist.
            const std::string other = data.PickValueInArray(Names);
            const std::string targets[] = {other, std::string("../") + data.PickValueInArray(Directories) + "/" + other,
                                           (root / data.PickValueInArray(Directories) / other).string(),
                                           path.filename().string(), "missing/" + other};
            fs::create_symlink(data.PickValueInArray(targets), path);
            if (data.ConsumeBool() && ::geteuid() == 0)
                ::lchown(path.c_str(), Nobody, Nobody);
            break;
        }
        case 4: ::mkfifo(path.c_str(), 0600); break;
        default: fs::create_directory(path); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // In memory where there is such a file system: each save syncs to disk.
    static const fs::path base = [] {
        std::error_code error;
        const fs::path top = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = top / ("orvane-replace-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    const fs::path root = fs::canonical(base) / "tree";
    fs::remove_all(root);
    fs::create_directory(root);

    FuzzedDataProvider data(bytes, size);
    Build(data, root);
    const std::string path = (root / data.PickValueInArray(Directories) / data.PickValueInArray(Names)
                              / (data.ConsumeBool() ? "Init.TXT" : ""))
                                 .string();
    const std::string file = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    const std::string text = data.ConsumeRemainingBytesAsString();

    const std::map<std::string, Entry> before = Snapshot(root);
    const std::optional<std::string> destination = Destination(file);
    const orvane::Status status = orvane::platform::NativeSystem().ReplaceWholeFile(file, text);
    std::map<std::string, Entry> after = Snapshot(root);

    FUZZ_CHECK(status.ok() == destination.has_value());
    if (!status.ok()) {
        // A reason to set inside a sentence, and nothing changed.
        FUZZ_CHECK(!status.reason().empty() && status.reason().back() != '.'
                   && status.reason().find('\n') == std::string::npos);
        FUZZ_CHECK(after == before);
        return 0;
    }
    const std::string written = fs::path(*destination).lexically_relative(root).string();
    FUZZ_CHECK(after.count(written) && after[written].kind == 'f' && after[written].content == text);
    const orvane::Result<std::string> read = orvane::platform::NativeSystem().ReadWholeFile(file, text.size());
    FUZZ_CHECK(read.ok() && read.value() == text);
    if (const auto old = before.find(written); old != before.end()) {
        FUZZ_CHECK(after[written].mode == (old->second.mode & 0777));
        FUZZ_CHECK(after[written].owner == old->second.owner);
    }
    // Everything else as it was, and nothing new beside it.
    after.erase(written);
    std::map<std::string, Entry> rest = before;
    rest.erase(written);
    FUZZ_CHECK(after == rest);
    return 0;
}
