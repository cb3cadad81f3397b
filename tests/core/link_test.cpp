// Saving where Init.TXT or the message-of-the-day file is a symbolic link:
// the file the link leads to is replaced and the link stays; a link that
// leads nowhere, or nowhere the user may write, changes nothing. Linux only.
#include "init_file.h"
#include "motd_file.h"

#include "child_process.h"
#include "temp_dir.h"
#include "test_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using testing::BecomeUnprivileged;
using testing::ChildEnd;
using testing::InChild;
using testing::NobodyGid;
using testing::NobodyUid;
using testing::ReadBytes;
using testing::TempDir;
using testing::TestSystem;
using testing::WriteBytes;

// The two saves that write a file, each as its button does.
struct Writer {
    // Forms the last part of the test's name at the end of this part, so it may hold only letters,
    // digits and underscores, as GoogleTest asks of parameter names.
    const char* name;
    // Must be the name the save itself writes in the directory, since the tests plant their link
    // under it.
    const char* fileName;
    // The message when the save fails.
    std::optional<std::string> (*save)(const std::string& directory, const std::string& text);
    // What the file holds after a save of text.
    std::string (*content)(const std::string& text);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure, not the
// bytes of the struct.
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// Writer. A new writer added here runs through all the LinkTest tests.
const Writer writers[] = {
    {"InitFile", "Init.TXT",
     [](const std::string& directory, const std::string& text) -> std::optional<std::string> {
         // The directory stands in for the program's own, which is where SaveInitFile puts
         // Init.TXT.
         const TestSystem system(directory);
         const script::SaveOutcome outcome = script::SaveInitFile(text, script::YesNoChoice::None, system);
         // Success becomes an empty optional, as SaveMotd reports it, so the tests read both
         // writers alike.
         return outcome.written ? std::nullopt : outcome.message;
     },
     [](const std::string& text) { return text; }},
    {"Motd", "motd",
     [](const std::string& directory, const std::string& text) -> std::optional<std::string> {
         return motd::SaveMotd(directory + "/motd", text, platform::NativeSystem());
     },
     [](const std::string& text) { return text + "\r\n"; }},
};

// A set, because directory iteration has no fixed order. Hidden files are listed too, so a
// leftover temporary file shows whatever its name, and a link is listed by its own name even if it
// dangles.
std::set<std::string> Names(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives the text stored in the link, not the resolved path. If a save had put a regular file in
// the link's place, read_symlink would fail and the empty result would not match the expected
// target.
std::string LinkTarget(const std::string& link)
{
    std::error_code error;
    return std::filesystem::read_symlink(link, error).string();
}

// symlink_status looks at the link itself; status would follow it and describe the target.
bool IsLink(const std::string& path) { return std::filesystem::is_symlink(std::filesystem::symlink_status(path)); }

class LinkTest : public ::testing::TestWithParam<Writer> {
protected:
    const Writer& writer = GetParam();
    // Reached by the unprivileged children of the tests below.
    TempDir dir{testing::TempBaseOtherUsersReach()};
    // Made under the same base as dir, which the relative link "../<name>/real" in the first test
    // relies on to get from one to the other.
    TempDir elsewhere{testing::TempBaseOtherUsersReach()};
    // Declared after writer and dir because members are initialised in that order and this one
    // reads both.
    std::string file = dir.file(writer.fileName);
};

TEST_P(LinkTest, WritesThroughTheLinkToTheFileItLeadsTo)
{
    // Case holds references to these sets, so they are named objects that outlive the array.
    const std::set<std::string> linkOnly{writer.fileName};
    const std::set<std::string> linkAndReal{writer.fileName, "real"};
    const std::set<std::string> twoLinks{writer.fileName, "second"};
    const std::set<std::string> real{"real"};
    const std::set<std::string> none;
    struct Case {
        const char* what;
        std::string link;    // what the file is a link to
        std::string target;  // the file that is written
        // What each directory holds afterwards: no temporary file is left.
        const std::set<std::string>& here;
        const std::set<std::string>& there;
    } const cases[] = {
        {"a relative link in the same directory", "real", dir.file("real"), linkAndReal, none},
        {"an absolute link into another directory", elsewhere.file("real"), elsewhere.file("real"), linkOnly, real},
        {"a relative link into another directory", "../" + elsewhere.path().filename().string() + "/real",
         elsewhere.file("real"), linkOnly, real},
        {"a chain of two links", dir.file("second"), elsewhere.file("real"), twoLinks, real},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove takes away a link and not what it leads to, and a missing name is no error, so
        // every case starts from two empty directories.
        std::filesystem::remove(file);
        std::filesystem::remove(dir.file("real"));
        std::filesystem::remove(dir.file("second"));
        std::filesystem::remove(elsewhere.file("real"));
        ASSERT_EQ(::symlink(c.link.c_str(), file.c_str()), 0);
        // The chain case is known by its link text: the file leads to "second", which leads to
        // "real" in the other directory. Both links must survive, hence the two names expected in
        // twoLinks.
        if (c.link == dir.file("second")) {
            ASSERT_EQ(::symlink(elsewhere.file("real").c_str(), dir.file("second").c_str()), 0);
        }
        // Longer than "new", so that writing over it without cutting the file short would leave a
        // tail and fail the comparison of bytes.
        WriteBytes(c.target, "the old text, longer than the new");
        // Neither 0644 nor 0600, the modes a newly made file commonly gets, so finding 0640 later
        // shows that the old mode was carried over.
        ASSERT_EQ(::chmod(c.target.c_str(), 0640), 0);

        const std::optional<std::string> message = writer.save(dir.str(), "new");
        ASSERT_FALSE(message) << *message;
        EXPECT_TRUE(IsLink(file));
        EXPECT_EQ(LinkTarget(file), c.link);
        EXPECT_EQ(ReadBytes(c.target), writer.content("new"));
        struct stat st {};
        ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
        // The mask keeps the permission, set-ID and sticky bits and drops the file type.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(dir.str()), c.here);
        EXPECT_EQ(Names(elsewhere.str()), c.there);
    }
}

// A link to a set-user-ID program gives a text file, not another program
// that runs as its owner.
TEST_P(LinkTest, ALinkToASetUserIdFileGivesAPlainFile)
{
    WriteBytes(elsewhere.file("program"), "#!/bin/sh\n");
    // Set after the bytes are written, because a write can itself clear the set-user-ID bit.
    ASSERT_EQ(::chmod(elsewhere.file("program").c_str(), 04755), 0);
    ASSERT_EQ(::symlink(elsewhere.file("program").c_str(), file.c_str()), 0);
    const std::optional<std::string> message = writer.save(dir.str(), "text");
    ASSERT_FALSE(message) << *message;
    struct stat st {};
    ASSERT_EQ(::stat(elsewhere.file("program").c_str(), &st), 0);
    // From 04755 just the set-user-ID bit 04000 is gone; the execute bits stay.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(IsLink(file));
}

TEST_P(LinkTest, ALinkThatLeadsNowhereChangesNothing)
{
    // Nobody reads from this pipe, so a save that simply opened it for writing would hang.
    ASSERT_EQ(::mkfifo(elsewhere.file("pipe").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string link;
        // The part of the message between the path and the closing sentence; the check below adds
        // the rest.
        std::string reason;
    } const cases[] = {
        {"a dangling link", elsewhere.file("missing"),
         "it is a link to '" + elsewhere.file("missing") + "', which does not exist"},
        {"a link into a missing directory", elsewhere.file("gone/motd"),
         "it is a link to '" + elsewhere.file("gone/motd") + "', which does not exist"},
        {"a link to itself", writer.fileName,
         "it is a link that leads round in a loop of links, or through more than 40 of them (Too many levels of "
         "symbolic links)"},
        {"two links that lead to each other", dir.file("other"),
         "it is a link that leads round in a loop of links, or through more than 40 of them (Too many levels of "
         "symbolic links)"},
        {"a link to a named pipe", elsewhere.file("pipe"),
         "it is a link to '" + elsewhere.file("pipe") + "', which is a named pipe (FIFO), not a regular file"},
        {"a link to a directory", elsewhere.str(),
         "it is a link to '" + elsewhere.str() + "', which is a directory, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        std::filesystem::remove(dir.file("other"));
        ASSERT_EQ(::symlink(c.link.c_str(), file.c_str()), 0);
        // Completes the loop: the file leads to "other" and "other" leads back to the file.
        if (c.link == dir.file("other")) {
            ASSERT_EQ(::symlink(file.c_str(), dir.file("other").c_str()), 0);
        }
        // Taken after the links are made and before the save, so a target created by it or a
        // temporary file left behind shows as a difference.
        const std::set<std::string> before = Names(dir.str());
        const std::set<std::string> beforeElsewhere = Names(elsewhere.str());

        const std::optional<std::string> message = writer.save(dir.str(), "new");
        ASSERT_TRUE(message);
        EXPECT_EQ(*message,
                  "Could not write '" + file + "': " + c.reason + ".\nNothing was written; the file is as it was.");
        EXPECT_EQ(LinkTarget(file), c.link);
        EXPECT_EQ(Names(dir.str()), before);
        EXPECT_EQ(Names(elsewhere.str()), beforeElsewhere);
    }
    struct stat st {};
    // The names alone would still match if a regular file had taken the pipe's place, so its kind
    // is checked as well.
    ASSERT_EQ(::lstat(elsewhere.file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The link leads into a directory the user cannot write, so no new file can
// take the target's place there: a target the user may write is rewritten
// where it is, and the link stays; one the user may not write changes
// nothing.
TEST_P(LinkTest, ALinkIntoADirectoryTheUserCannotWrite)
{
    const std::string own = dir.file("own");
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    const std::string target = elsewhere.file("real");
    const std::string link = own + "/" + writer.fileName;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // As root, the child below becomes another user, so the link and its directory are handed to
    // that user and the directory of the target is the sole obstacle. lchown changes the link
    // itself, where chown would change the target.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(link.c_str(), NobodyUid, NobodyGid), 0);
        ASSERT_EQ(::chown(own.c_str(), NobodyUid, NobodyGid), 0);
    }
    struct Case {
        const char* what;
        // The same bits for owner, group and others, so the case means the same whether the child
        // owns the target or, when the tests run as root, does not.
        mode_t mode;
        std::optional<std::string> message;
    } const cases[] = {
        {"a target the user may write", 0666, std::nullopt},
        {"a target the user may not write", 0444,
         "Could not write '" + link + "': it is a link to '" + target + "', whose directory '" + elsewhere.str()
             + "' cannot be written to (Permission denied).\nNothing was written; the file is as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(elsewhere.str().c_str(), 0755);
        WriteBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        // Comes last, because WriteBytes may have to create the target. With 0555 the directory
        // can be searched but no name can be added or replaced in it.
        ASSERT_EQ(::chmod(elsewhere.str().c_str(), 0555), 0);
        // Root passes permission checks, so the save runs without privileges, and in a child so
        // that the test process keeps its own. Exit code 3 means the privileges could not be
        // dropped, 1 that the save gave another outcome than expected.
        const ChildEnd end = InChild([&] {
            if (!BecomeUnprivileged())
                return 3;
            // Two empty optionals are equal as well, so one comparison covers both success and the
            // exact failure message.
            return writer.save(own, "new") == c.message ? 0 : 1;
        });
        ::chmod(elsewhere.str().c_str(), 0755);
        EXPECT_TRUE(end.exitedWith(0)) << "code " << end.code;
        EXPECT_EQ(ReadBytes(target), c.message ? "old" : writer.content("new"));
        EXPECT_EQ(LinkTarget(link), target);
        EXPECT_EQ(Names(elsewhere.str()), std::set<std::string>{"real"});
    }
}

// In a directory everyone may write to, such as /tmp, anyone can plant a
// link where the file is expected. Following another user's link there
// would let that user overwrite any file of the operator's.
TEST_P(LinkTest, AnotherUsersLinkInASharedDirectoryIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link of another user";
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir, so chmod sets the exact one: writable by everyone,
    // with the sticky bit, as /tmp has.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string target = elsewhere.file("precious");
    WriteBytes(target, "the operator's own file");
    const std::string link = shared + "/" + writer.fileName;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), NobodyUid, NobodyGid), 0);

    // The save runs as root, whom the target's permissions would not stop, so the refusal has to
    // come from who owns the link.
    const std::optional<std::string> message = writer.save(shared, "injected");
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "Could not write '" + link + "': it is a link that another user made in the shared directory '"
                            + shared
                            + "', and such a link is not followed.\nNothing was written; the file is as it was.");
    EXPECT_EQ(ReadBytes(target), "the operator's own file");
    EXPECT_TRUE(IsLink(link));

    // The operator's own link there is followed.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    EXPECT_FALSE(writer.save(shared, "own"));
    EXPECT_EQ(ReadBytes(target), writer.content("own"));
}

// Runs each test once per writer, under names such as
// Saves/LinkTest.ALinkToASetUserIdFileGivesAPlainFile/Motd.
INSTANTIATE_TEST_SUITE_P(Saves, LinkTest, ::testing::ValuesIn(writers),
                         [](const ::testing::TestParamInfo<Writer>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orvane
