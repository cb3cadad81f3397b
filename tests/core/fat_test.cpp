// Saving onto FAT, the file system of USB sticks and of many servers'
// shared folders: it has no unnamed files, so the replacement's temporary
// has its name from the start, and no modes but those the mount gives. The
// image is made and mounted by the test (the kernel's vfat where it has one,
// else fusefat); where neither can be had the tests say why and skip.
#include "linux/posix_file.h"
#include "platform.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

using orvane::testing::ReadBytes;
using orvane::testing::TempDir;
using orvane::testing::WriteBytes;

namespace fs = std::filesystem;

constexpr decltype(statfs::f_type) FuseMagic = 0x65735546;

int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

bool OnPath(const char* program) { return Run(std::string("command -v ") + program) == 0; }

// A 16 MiB FAT image mounted in a temporary directory for the test's life.
class FatMount {
public:
    FatMount()
    {
        if (::geteuid() != 0) {
            why_ = "mounting an image needs root";
            return;
        }
        if (!OnPath("mkfs.vfat")) {
            why_ = "mkfs.vfat (Debian package dosfstools) is not installed";
            return;
        }
        image_ = root_.file("fat.img");
        mount_ = root_.file("mnt");
        fs::create_directory(mount_);
        if (Run("truncate -s 16M '" + image_ + "' && mkfs.vfat '" + image_ + "'") != 0) {
            why_ = "mkfs.vfat could not make an image";
            return;
        }
        if (Run("mount -t vfat -o loop '" + image_ + "' '" + mount_ + "'") == 0) {
            mounted_ = true;
        } else if (!OnPath("fusefat")) {
            why_ = "the kernel mounts no vfat here and fusefat (Debian package fusefat) is not installed";
        } else if (!fs::exists("/dev/fuse")) {
            why_ = "the kernel mounts no vfat here and there is no /dev/fuse for fusefat";
        } else if (Run("fusefat -o rw+ '" + image_ + "' '" + mount_ + "'") == 0) {
            mounted_ = true;
        } else {
            why_ = "neither the kernel nor fusefat could mount the image";
        }
        // Mounted means FAT, or FUSE's when fusefat serves it.
        struct statfs mounted {};
        if (mounted_
            && (::statfs(mount_.c_str(), &mounted) != 0
                || (mounted.f_type != MSDOS_SUPER_MAGIC && mounted.f_type != FuseMagic))) {
            ADD_FAILURE() << "the image was mounted, but " << mount_ << " is not its file system";
            why_ = "the mount did not take";
        }
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    ~FatMount()
    {
        if (mounted_)
            Run("umount '" + mount_ + "' || fusermount -u '" + mount_ + "'");
    }

    // Why there is no mount; empty when there is one.
    const std::string& why() const { return why_; }
    std::string file(const std::string& name) const { return mount_ + "/" + name; }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(mount_), {})); }

private:
    TempDir root_;
    std::string image_;
    std::string mount_;
    bool mounted_ = false;
    std::string why_;
};

// The script in pieces, as Save hands it over; before each piece it notes
// whether the temporary's name is taken, which is what a kill would leave.
class WatchedSource : public ByteSource {
public:
    WatchedSource(std::string temporary, std::string piece, int pieces)
        : temporary_(std::move(temporary)), piece_(std::move(piece)), left_(pieces)
    {}
    std::optional<std::string_view> Next() override
    {
        if (fs::exists(fs::symlink_status(temporary_)))
            ++seen_;
        if (left_ == 0)
            return std::string_view();
        --left_;
        return piece_;
    }
    int seen() const { return seen_; }

private:
    std::string temporary_;
    std::string piece_;
    int left_;
    int seen_ = 0;
};

class OnFat : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fat_.why().empty())
            GTEST_SKIP() << "no FAT file system: " << fat_.why();
    }
    FatMount fat_;
};

// The copy of the script that a killed save leaves is made only once the
// whole script is at hand: while Save is still handing it over, nothing
// holding it lies beside the file.
TEST_F(OnFat, TheCopyExistsOnlyWhileItIsWritten)
{
    const std::string path = fat_.file("Init.TXT");
    WriteBytes(path, "old");
    const std::string piece = "sv_rcon_password \"secret\"\r\n" + std::string(65536, 'x');
    WatchedSource source(fat_.file(".Init.TXT.saving"), piece, 16);
    const Status status = NativeSystem().ReplaceWholeFile(path, source);
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(source.seen(), 0);
    std::string whole;
    for (int i = 0; i < 16; ++i)
        whole += piece;
    EXPECT_EQ(ReadBytes(path), whole);
    EXPECT_EQ(fat_.entries(), 1u);
}

// What a killed save left goes when the program starts (RemoveLeftover) and
// before the next save writes; never while another save holds the
// directory, whose temporary it is.
TEST_F(OnFat, AKilledSavesCopyGoesAtStartAndBeforeTheNextSave)
{
    const std::string path = fat_.file("Init.TXT");
    const std::string leftover = fat_.file(".Init.TXT.saving");
    WriteBytes(path, "old");

    WriteBytes(leftover, "sv_rcon_password \"secret\"");
    {
        const detail::Fd dir(::open(fat_.file("").c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_EQ(::flock(dir.get(), LOCK_EX | LOCK_NB), 0);
        NativeSystem().RemoveLeftover(path);
        EXPECT_TRUE(fs::exists(leftover)) << "removed from under a save that holds the directory";
    }
    NativeSystem().RemoveLeftover(path);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(ReadBytes(path), "old");

    WriteBytes(leftover, "sv_rcon_password \"secret\"");
    const Status status = NativeSystem().ReplaceWholeFile(path, "new");
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(fat_.entries(), 1u);
}

// Killed at any moment, a save leaves Init.TXT whole, old or new, and at
// most the one copy beside it, which the program's next start removes.
TEST_F(OnFat, SavesKilledAtAnyMomentLeaveTheFileWhole)
{
    const std::string path = fat_.file("Init.TXT");
    const std::string old(1 << 16, 'o');
    const std::string fresh(1 << 16, 'n');
    WriteBytes(path, old);
    for (int round = 0; round < 20; ++round) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            for (;;)
                (void)NativeSystem().ReplaceWholeFile(path, fresh);
        }
        ::usleep(static_cast<useconds_t>(500 + round * 400));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == old || now == fresh) << "round " << round;
        NativeSystem().RemoveLeftover(path);
        EXPECT_EQ(fat_.entries(), 1u) << "round " << round;
    }
}

// Where the file system keeps modes, a named temporary is its owner's alone
// while it holds the text, whatever the file it replaces lets others do; it
// gets that file's mode only once complete. (FAT has no modes of its own:
// there the mount decides.)
TEST(NamedTemporary, IsTheOwnersAloneUntilComplete)
{
    // No unnamed files, as on FAT; every write notes the mode it wrote under.
    class NoUnnamedFiles : public detail::FileCalls {
    public:
        int OpenAt(int dir, const char* name, int flags, mode_t mode) const override
        {
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return FileCalls::OpenAt(dir, name, flags, mode);
        }
        ssize_t Write(int fd, const void* bytes, std::size_t size) const override
        {
            struct stat st {};
            if (::fstat(fd, &st) == 0)
                modes.push_back(st.st_mode & 07777);
            return FileCalls::Write(fd, bytes, size);
        }
        mutable std::vector<mode_t> modes;
    } calls;

    TempDir dir;
    const std::string path = dir.file("Init.TXT");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    struct Whole : ByteSource {
        std::optional<std::string_view> Next() override { return std::exchange(text, {}); }
        std::string_view text = "sv_rcon_password \"secret\"\r\n";
    } source;
    const Status status = detail::ReplaceWholeFile(calls, path, source);
    ASSERT_TRUE(status.ok()) << status.reason();
    ASSERT_FALSE(calls.modes.empty());
    for (const mode_t mode : calls.modes)
        EXPECT_EQ(mode, 0600u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadBytes(path), "sv_rcon_password \"secret\"\r\n");
}

}  // namespace
}  // namespace orvane::platform
