// What the files of the Linux side share: a descriptor that closes itself,
// the system's words for an error, and the calls a replacement makes; not
// part of the layer's interface.
#pragma once

#include "platform.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform::detail {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The system's own words for an errno value.
inline Failure SystemFailure(int error) { return Fail(std::strerror(error)); }

// What a file that is not a regular one is, in the operator's words.
inline std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

// The calls a file's replacement makes that a disk or a file system can
// refuse, as virtual members so that a test can make any of them fail as a
// full disk, a failing sync or a held lock would, while the rest stay real.
// Each returns what the system call returns, with errno set.
class FileCalls {
public:
    FileCalls() = default;
    FileCalls(const FileCalls&) = delete;
    FileCalls& operator=(const FileCalls&) = delete;
    virtual ~FileCalls() = default;

    virtual int OpenAt(int dir, const char* name, int flags, mode_t mode) const
    {
        return ::openat(dir, name, flags, mode);
    }
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size) const { return ::write(fd, bytes, size); }
    virtual int Fsync(int fd) const { return ::fsync(fd); }
    virtual int Ftruncate(int fd, off_t length) const { return ::ftruncate(fd, length); }
    virtual int Close(int fd) const { return ::close(fd); }
    virtual int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags) const
    {
        return ::linkat(fromDir, from, toDir, to, flags);
    }
    virtual int RenameAt(int fromDir, const char* from, int toDir, const char* to) const
    {
        return ::renameat(fromDir, from, toDir, to);
    }
    virtual int UnlinkAt(int dir, const char* name, int flags) const { return ::unlinkat(dir, name, flags); }
    virtual int Flock(int fd, int operation) const { return ::flock(fd, operation); }
    // Between two tries of a lock that another save holds.
    virtual void Pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

// The system's own.
const FileCalls& RealFileCalls();

// System::ReplaceWholeFile and System::RemoveLeftover through these calls.
Status ReplaceWholeFile(const FileCalls& calls, const std::string& path, ByteSource& source);
void RemoveLeftover(const FileCalls& calls, const std::string& path);

}  // namespace orvane::platform::detail
