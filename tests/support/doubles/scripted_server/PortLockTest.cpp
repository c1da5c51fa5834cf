#include "tests/support/doubles/scripted_server/PortLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

TEST(PortLockTest, OneHolderAtATimeAndNoFileLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("60001");
    std::unique_ptr<CPortLock> first = CPortLock::Take(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(CPortLock::Take(path)) << "a held port was given twice";
    first.reset();
    EXPECT_FALSE(QFile::exists(path)) << "a released lock left its file";
    EXPECT_TRUE(CPortLock::Take(path));
}

TEST(PortLockTest, AFileLeftByAHolderThatDiedIsTakenAndRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("60002");
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    std::unique_ptr<CPortLock> lock = CPortLock::Take(path);
    ASSERT_TRUE(lock);
    lock.reset();
    EXPECT_FALSE(QFile::exists(path));
}

// Takers that race a holder removing the file: never two holders at once.
TEST(PortLockTest, TakersRacingARemovalNeverHoldTogether)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("60003");
    constexpr int kThreads = 6;
    constexpr int kRounds = 20000;
    std::atomic<int> holders{0};
    std::atomic<int> mostHolders{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    if (std::unique_ptr<CPortLock> lock = CPortLock::Take(path))
                    {
                        const int now = ++holders;
                        int most = mostHolders.load();
                        while (now > most && !mostHolders.compare_exchange_weak(most, now))
                        {
                        }
                        --holders;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(mostHolders.load(), 1);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
