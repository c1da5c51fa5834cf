/*
 * Checks the message queue between threads and targets: a post returns at once, and the target's
 * handler runs later, when the event loop of the test thread is pumped. The fixture makes targets
 * whose handler copies each message into m_received, and WaitForCount pumps events until enough
 * have arrived. The tests cover order, payload bytes, handles of targets that are gone, and posts
 * from several threads at once.
 */
#include "common/toolkit/WindowMessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// What a receiver was handed, copied out of each message.
struct Received
{
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::string payload;
};

class WindowMessageTest : public testing::Test
{
protected:
    // The handler keeps a pointer to the fixture, so a target must not outlive it; the tests hold
    // their targets in local variables.
    std::unique_ptr<CMessageTarget> MakeTarget()
    {
        return std::make_unique<CMessageTarget>(
            [this](WindowMessage& msg)
            {
                // The handler gets the message by non-const reference and may therefore move the
                // payload out.
                std::vector<char> taken = std::move(msg.payload);
                m_received.push_back(
                    {msg.message, msg.wParam, msg.lParam, std::string(taken.begin(), taken.end())});
            });
    }

    // Gives up after five seconds. True means at least `count` messages, so callers that need an
    // exact number check the size themselves.
    bool WaitForCount(std::size_t count)
    {
        const QDeadlineTimer deadline(5000);
        while (m_received.size() < count && !deadline.hasExpired())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return m_received.size() >= count;
    }

    static std::vector<char> Bytes(const std::string& text)
    {
        return std::vector<char>(text.begin(), text.end());
    }

    // There is no lock, because the handler is expected to run in the thread that pumps events,
    // which is also the one that reads this.
    std::vector<Received> m_received;
};

TEST_F(WindowMessageTest, DeliversMessageParametersAndPayloadInOrder)
{
    const auto target = MakeTarget();
    ASSERT_NE(target->Handle(), 0u);
    ASSERT_TRUE(PostWindowMessage(target->Handle(), WM_USER + 0x20, 0, 11, Bytes("第一行")));
    ASSERT_TRUE(PostWindowMessage(target->Handle(), 0x401, 7, -3));
    // The explicit length 3 keeps the zero byte in the middle, which shows that payloads go by
    // size and do not end at a zero.
    ASSERT_TRUE(PostWindowMessage(target->Handle(), 0x512, 2, 12, Bytes(std::string("a\0b", 3))));
    EXPECT_TRUE(m_received.empty()) << "a post must not deliver synchronously";

    ASSERT_TRUE(WaitForCount(3));
    ASSERT_EQ(m_received.size(), 3u);
    EXPECT_EQ(m_received[0].message, WM_USER + 0x20);
    EXPECT_EQ(m_received[0].lParam, 11);
    EXPECT_EQ(m_received[0].payload, "第一行");
    EXPECT_EQ(m_received[1].message, 0x401u);
    EXPECT_EQ(m_received[1].wParam, 7u);
    EXPECT_EQ(m_received[1].lParam, -3);
    EXPECT_EQ(m_received[1].payload, "");
    EXPECT_EQ(m_received[2].payload, std::string("a\0b", 3));
}

TEST_F(WindowMessageTest, HandlesAreDistinctAndNeverReused)
{
    auto first = MakeTarget();
    const WindowHandle stale = first->Handle();
    first.reset();
    const auto second = MakeTarget();
    // Asking for a greater handle, and not just a different one, also rules out a value handed out
    // earlier.
    EXPECT_GT(second->Handle(), stale);

    EXPECT_FALSE(PostWindowMessage(stale, WM_USER, 0, 0, Bytes("lost")));
    EXPECT_FALSE(PostWindowMessage(0, WM_USER, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_received.empty());
}

TEST_F(WindowMessageTest, MessagesQueuedForATargetThatGoesAwayAreDropped)
{
    auto target = MakeTarget();
    for (int i = 0; i < 100; ++i)
    {
        // The post succeeds because the target still exists; the loss happens later, when the
        // target is destroyed.
        ASSERT_TRUE(PostWindowMessage(target->Handle(), WM_USER, 0, i, Bytes("pending line")));
    }
    target.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(m_received.empty());
}

TEST_F(WindowMessageTest, PostsFromSeveralThreadsAllArriveInEachThreadsOrder)
{
    const auto target = MakeTarget();
    const WindowHandle handle = target->Handle();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [handle, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    // wParam names the thread and lParam counts its posts. The payload repeats one
                    // letter per thread, so thread 2 sends sixteen times 'c' and a mixed-up
                    // payload would show.
                    PostWindowMessage(handle, WM_USER, static_cast<std::uintptr_t>(t), i,
                                      std::vector<char>(16, static_cast<char>('a' + t)));
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    ASSERT_TRUE(WaitForCount(kThreads * kPerThread));
    EXPECT_EQ(m_received.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // Holds the lParam expected next from each thread, starting at 0 on first access. Messages of
    // different threads may interleave freely, but a gap, repeat or swap within one thread fails.
    std::map<std::uintptr_t, std::intptr_t> next;
    for (const Received& r : m_received)
    {
        EXPECT_EQ(r.lParam, next[r.wParam]) << "thread " << r.wParam;
        next[r.wParam] = r.lParam + 1;
        EXPECT_EQ(r.payload, std::string(16, static_cast<char>('a' + r.wParam)));
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(next[static_cast<std::uintptr_t>(t)], kPerThread);
    }
}

} // namespace
