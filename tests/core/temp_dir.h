// A fresh directory under the system's temporary directory (or under base),
// removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvane::testing {

class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("orvane-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        ADD_FAILURE() << "no temporary directory could be made";
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Where a test keeps its files when a child of it becomes another user (as
// root, tests/core/child_process.h): the temporary directory, unless a
// folder above it is closed to other users, as root's home is to a build
// tree in it; then the system's /tmp, which everyone may enter.
inline std::filesystem::path TempBaseOtherUsersReach()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
#ifndef _WIN32
    if (::geteuid() != 0)
        return base;
    for (std::filesystem::path folder = std::filesystem::absolute(base);; folder = folder.parent_path()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return "/tmp";
        if (folder == folder.root_path())
            break;
    }
#endif
    return base;
}

inline std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace orvane::testing
