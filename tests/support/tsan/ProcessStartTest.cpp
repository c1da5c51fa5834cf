#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// The pattern of the control and simulator tests: a child process started while
// another thread runs, then a new thread. Without the preloaded clone wrapper the
// sanitizer kills the process at that thread.
TEST(ProcessStartUnderThreadSanitizerTest, AThreadCanStartAfterAChildProcessStartedBesideAnother)
{
    std::atomic<bool> stop{false};
    std::thread busy(
        [&stop]
        {
            while (!stop)
            {
                std::this_thread::yield();
            }
        });
    QProcess process;
    process.start("/bin/true");
    const bool finished = process.waitForFinished(30000);
    stop = true;
    busy.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(process.exitCode(), 0);

    std::atomic<bool> ran{false};
    std::thread later([&ran] { ran = true; });
    later.join();
    EXPECT_TRUE(ran);
}

} // namespace
