#include "common/platform/FileReplacement.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// A folder that takes no new file for want of rights, as the injected maker says.
int NoTemporaryFile(const std::string&, std::string&)
{
    errno = EACCES;
    return -1;
}

class FileReplacementWindowsTest : public testing::Test
{
protected:
    std::string Path() const { return m_dir.path().toStdString() + "/task.vzt"; }

    std::string ReadBytes() const
    {
        std::ifstream file(Path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

// Bytes as given: no "\r" is added before a "\n", none is taken away.
TEST_F(FileReplacementWindowsTest, TheNewFileTakesTheEarliersPlaceByteForByte)
{
    std::ofstream(Path(), std::ios::binary) << "earlier\r\n";
    ASSERT_TRUE(ReplaceFileContent(Path(), "one\ntwo\r\nthree")) << errno;
    EXPECT_EQ(ReadBytes(), "one\ntwo\r\nthree");
    EXPECT_EQ(Entries(), QStringList{"task.vzt"});
}

// The system renames nothing over a file that another program holds open: the
// replacement fails, the earlier file stays whole and the temporary file goes.
TEST_F(FileReplacementWindowsTest, AFileHeldOpenElsewhereStaysAsItWas)
{
    std::ofstream(Path(), std::ios::binary) << "earlier";
    std::ifstream held(Path(), std::ios::binary);
    ASSERT_TRUE(held.is_open());
    EXPECT_FALSE(ReplaceFileContent(Path(), "new content"));
    EXPECT_EQ(errno, EACCES);
    held.close();
    EXPECT_EQ(ReadBytes(), "earlier");
    EXPECT_EQ(Entries(), QStringList{"task.vzt"});
}

// Where no temporary file can be made the target itself is emptied and written,
// whatever it held, and nothing appears beside it.
TEST_F(FileReplacementWindowsTest, WritesInPlaceWhereNoTemporaryFileCanBeMade)
{
    for (const char* earlier : {"an earlier, longer content", "x"})
    {
        std::ofstream(Path(), std::ios::binary) << earlier;
        {
            CFileReplacement replacement(Path(), &NoTemporaryFile);
            EXPECT_TRUE(replacement.InPlace()) << earlier;
            EXPECT_TRUE(replacement.Write("new\n")) << earlier;
            EXPECT_TRUE(replacement.Write("content")) << earlier;
            EXPECT_TRUE(replacement.Commit()) << earlier;
        }
        EXPECT_EQ(ReadBytes(), "new\ncontent") << earlier;
        EXPECT_EQ(Entries(), QStringList{"task.vzt"}) << earlier;
    }
}

} // namespace
