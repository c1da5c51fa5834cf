#include "common/platform/FileReplacement.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A folder on a disk that has no room for another file.
int NoRoomForAFile(const std::string&, std::string&)
{
    errno = ENOSPC;
    return -1;
}

class FileReplacementTest : public testing::Test
{
protected:
    CWriteFaultFolder m_dir{"file-replacement"};
    fs::path m_path = m_dir.Path("task.vzt");
};

// A temporary file that cannot be made for want of room is no reason to empty the
// earlier file: the replacement fails and leaves it as it was.
TEST_F(FileReplacementTest, ANewFileWithoutRoomLeavesTheEarlierFileWhole)
{
    std::ofstream(m_path, std::ios::binary) << "earlier";
    errno = 0;
    EXPECT_FALSE(ReplaceFileContent(m_path.string(), "new content", &NoRoomForAFile));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "earlier");
    EXPECT_EQ(m_dir.EntryCount(), 1);
}

// A replacement given up before its commit, or failing, leaves the earlier file and
// nothing beside it.
TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesNoTrace)
{
    std::ofstream(m_path, std::ios::binary) << "earlier";
    {
        CFileReplacement replacement(m_path.string());
        EXPECT_FALSE(replacement.InPlace());
        EXPECT_TRUE(replacement.Write("half of it"));
        EXPECT_EQ(m_dir.EntryCount(), 2) << "the temporary file is beside the target";
    }
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(m_path), "earlier");
    EXPECT_EQ(m_dir.EntryCount(), 1);

    fs::remove(m_path);
    fs::create_directory(m_path);
    EXPECT_FALSE(ReplaceFileContent(m_path.string(), "content"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_EQ(m_dir.EntryCount(), 1);
}

} // namespace
