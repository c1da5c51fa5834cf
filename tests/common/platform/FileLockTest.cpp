#include "common/platform/FileLock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

class FileLockTest : public testing::Test
{
protected:
    std::string Path() const { return m_dir.path().toStdString() + "/Cfg.ini"; }

private:
    QTemporaryDir m_dir;
};

TEST_F(FileLockTest, ASecondLockWaitsForTheFirstAndGivesUpAfterItsTime)
{
    const CFileLock first(Path());
    ASSERT_TRUE(first.IsLocked()) << first.Error();
    const CFileLock second(Path(), 50);
    EXPECT_FALSE(second.IsLocked());
    EXPECT_EQ(second.Error(), ETIMEDOUT);
}

TEST_F(FileLockTest, TheLockIsFreeAgainOnceItsHolderIsGone)
{
    {
        const CFileLock first(Path());
        ASSERT_TRUE(first.IsLocked()) << first.Error();
    }
    const CFileLock second(Path(), 50);
    EXPECT_TRUE(second.IsLocked()) << second.Error();
}

// The lock keeps other lockers out, not readers and writers of the file.
TEST_F(FileLockTest, TheLockedFileCanBeReadAndWritten)
{
    std::ofstream(Path(), std::ios::binary) << "earlier";
    const CFileLock lock(Path());
    ASSERT_TRUE(lock.IsLocked()) << lock.Error();
    {
        std::ofstream file(Path(), std::ios::binary);
        file << "new content";
        EXPECT_TRUE(file.flush());
    }
    std::ifstream file(Path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), "new content");
}

TEST_F(FileLockTest, AFolderThatIsNotThereFails)
{
    const CFileLock lock(Path() + "/missing/Cfg.ini", 50);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_NE(lock.Error(), 0);
    EXPECT_NE(lock.Error(), ETIMEDOUT);
}

} // namespace
