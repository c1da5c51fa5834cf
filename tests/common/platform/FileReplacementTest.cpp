#include "common/platform/FileReplacement.h"
#include "common/platform/Utf8Path.h"
#include "tests/support/system/WriteFaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Paths are UTF-8 whatever the system's own code page: the file is replaced where
// its name says, beside nothing else.
TEST(FileReplacementNames, AFileInAFolderWithAChineseNameIsReplacedThere)
{
    const QTemporaryDir dir;
    const std::string folder = dir.filePath("服务器").toStdString();
    const std::string path = folder + "/任务.vzt";
    ASSERT_TRUE(fs::create_directory(PathFromUtf8(folder)));
    std::ofstream(PathFromUtf8(path), std::ios::binary) << "earlier";
    ASSERT_TRUE(ReplaceFileContent(path, "new content")) << errno;
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(PathFromUtf8(path)), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(PathFromUtf8(folder)), fs::directory_iterator()),
              1);
}

} // namespace
