#include "common/platform/FileReplacement.h"
#include "common/platform/FileSizeSignal.h"
#include "tests/support/system/ChildProcess.h"
#include "tests/support/system/FileSizeLimit.h"
#include "tests/support/system/WriteFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A folder that takes no new file, as the injected maker says.
int NoTemporaryFile(const std::string&, std::string&)
{
    errno = EACCES;
    return -1;
}

struct stat StatOf(const fs::path& path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

class FileReplacementPosixTest : public testing::Test
{
protected:
    CWriteFaultFolder m_dir{"file-replacement-posix"};
    fs::path m_path = m_dir.Path("task.vzt");
};

// Where no temporary file can be made the target itself is written: the same file
// (its rights and hard links stay), or a new one; nothing else appears.
TEST_F(FileReplacementPosixTest, WritesInPlaceWhereNoTemporaryFileCanBeMade)
{
    struct Case
    {
        const char* name;
        const char* earlier; // null: no file yet
    };
    for (const Case c : {Case{"longer earlier file", "an earlier, longer content"},
                         Case{"shorter earlier file", "x"}, Case{"no file yet", nullptr}})
    {
        fs::remove_all(m_path);
        fs::remove_all(m_dir.Path("link"));
        ino_t inode = 0;
        if (c.earlier)
        {
            std::ofstream(m_path, std::ios::binary) << c.earlier;
            fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
            fs::create_hard_link(m_path, m_dir.Path("link"));
            inode = StatOf(m_path).st_ino;
        }
        {
            CFileReplacement replacement(m_path.string(), &NoTemporaryFile);
            EXPECT_TRUE(replacement.InPlace()) << c.name;
            EXPECT_TRUE(replacement.Write("new ")) << c.name;
            EXPECT_TRUE(replacement.Write("content")) << c.name;
            EXPECT_TRUE(replacement.Commit()) << c.name;
        }
        EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "new content") << c.name;
        EXPECT_EQ(m_dir.EntryCount(), c.earlier ? 2 : 1) << c.name;
        if (c.earlier)
        {
            EXPECT_EQ(StatOf(m_path).st_ino, inode) << c.name;
            EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_dir.Path("link")), "new content") << c.name;
            EXPECT_EQ(fs::status(m_path).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write)
                << c.name;
        }
    }
}

// An operator who may write a file in a folder they may not create files in.
TEST_F(FileReplacementPosixTest, AFileInAFolderThatTakesNoNewFileIsWritten)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "Running as another user needs root; the in-place path is covered "
                        "by WritesInPlaceWhereNoTemporaryFileCanBeMade.";
    }
    std::ofstream(m_path, std::ios::binary) << "earlier";
    fs::permissions(m_path, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                               fs::perms::others_exec));
    const fs::path folder = m_path.parent_path();
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const ino_t inode = StatOf(m_path).st_ino;

    const int result = RunAsOtherUser(
        [this]
        {
            if (::access(m_path.parent_path().c_str(), W_OK) == 0)
            {
                return 5; // the folder would take a new file: nothing is shown
            }
            return ReplaceFileContent(m_path.string(), "new content") ? 0 : 1;
        });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "new content");
    EXPECT_EQ(StatOf(m_path).st_ino, inode);
    EXPECT_EQ(m_dir.EntryCount(), 1);
}

TEST_F(FileReplacementPosixTest, AReplacedFileKeepsItsOwnerAndRights)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "Only root may give a file to another user.";
    }
    std::ofstream(m_path, std::ios::binary) << "earlier";
    ASSERT_EQ(::chown(m_path.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    const ino_t inode = StatOf(m_path).st_ino;

    ASSERT_TRUE(ReplaceFileContent(m_path.string(), "new content"));

    const struct stat info = StatOf(m_path);
    EXPECT_NE(info.st_ino, inode) << "replaced through a temporary file";
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "new content");
}

// Under a file size limit a process that ignores SIGXFSZ (as every program does)
// lives on, the write fails as on a full disk, the earlier file stays whole and the
// temporary file goes.
TEST_F(FileReplacementPosixTest, AWritePastTheFileSizeLimitFailsAndEndsNothing)
{
    std::ofstream(m_path, std::ios::binary) << "earlier";
    const int result = RunInChild(
        [this]
        {
            const CFileSizeLimit limit(4096);
            if (!limit.IsSet())
            {
                return 5;
            }
            // The limit helper ignores the signal itself; what is tested is the
            // programs' own call.
            std::signal(SIGXFSZ, SIG_DFL);
            IgnoreFileSizeSignal();
            if (ReplaceFileContent(m_path.string(), std::string(8192, 'n')))
            {
                return 1;
            }
            return errno == EFBIG ? 0 : 2;
        });

    EXPECT_EQ(result, 0) << "-1: ended by a signal";
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "earlier");
    EXPECT_EQ(m_dir.EntryCount(), 1) << "no temporary file is left";
}

} // namespace
