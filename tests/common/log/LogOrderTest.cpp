#include "common/log/DlgLog.h"
#include "common/log/LogLineStore.h"
#include "common/log/LogQueue.h"
#include "tests/common/log/LogTestTemplates.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{

// Lines that must appear in the order given; lines of different chains may
// interleave.
using Chains = std::vector<std::vector<std::string>>;

void Post(CDlgLog& log, const std::string& text)
{
    PostLogLine(&log, text);
}

// The dialog's thread posts, then threads are started and joined one after
// another, each posting one line, then the dialog's thread posts again.
Chains StartedAndJoinedThreads(CDlgLog& log, const std::string& round)
{
    std::vector<std::string> chain{round + "ui-1"};
    Post(log, chain.back());
    for (int k = 0; k < 10; ++k)
    {
        const std::string line = round + "worker-" + std::to_string(k);
        std::thread([&] { Post(log, line); }).join();
        chain.push_back(line);
    }
    chain.push_back(round + "ui-2");
    Post(log, chain.back());
    return {chain};
}

// Threads running at the same time between a start and a join: each keeps its
// own order, all come after the start and before what follows the join.
Chains ThreadsRunningTogether(CDlgLog& log, const std::string& round)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    Chains chains(kThreads);
    Post(log, round + "start");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        chains[t].push_back(round + "start");
        for (int i = 0; i < kLines; ++i)
        {
            chains[t].push_back(round + "t" + std::to_string(t) + "-" + std::to_string(i));
        }
        threads.emplace_back(
            [&, t]
            {
                for (int i = 1; i <= kLines; ++i)
                {
                    Post(log, chains[t][i]);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    Post(log, round + "end");
    for (auto& chain : chains)
    {
        chain.push_back(round + "end");
    }
    return chains;
}

// Two threads take turns under one mutex and post while they hold it.
Chains MutexHandOff(CDlgLog& log, const std::string& round)
{
    constexpr int kTurns = 200;
    std::mutex mutex;
    std::condition_variable turnChanged;
    int turn = 0;
    std::vector<std::string> chain;
    for (int i = 0; i < kTurns; ++i)
    {
        chain.push_back(round + (i % 2 ? "b-" : "a-") + std::to_string(i));
    }
    const auto player = [&](int parity)
    {
        for (int i = parity; i < kTurns; i += 2)
        {
            std::unique_lock lock(mutex);
            turnChanged.wait(lock, [&] { return turn == i; });
            Post(log, chain[i]);
            ++turn;
            turnChanged.notify_all();
        }
    };
    std::thread a(player, 0);
    std::thread b(player, 1);
    a.join();
    b.join();
    return {chain};
}

// A worker runs steps; each step makes the library call back on a thread of
// its own, and the worker goes on once the callback has returned.
Chains CallbackAgainstWorker(CDlgLog& log, const std::string& round)
{
    constexpr int kSteps = 100;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> requests;
    int answered = -1;
    bool stop = false;
    std::vector<std::string> chain;
    for (int k = 0; k < kSteps; ++k)
    {
        chain.push_back(round + "step " + std::to_string(k));
        chain.push_back(round + "callback " + std::to_string(k));
        chain.push_back(round + "step " + std::to_string(k) + " done");
    }
    std::thread callback(
        [&]
        {
            std::unique_lock lock(mutex);
            for (;;)
            {
                changed.wait(lock, [&] { return stop || !requests.empty(); });
                if (requests.empty())
                {
                    return;
                }
                const int k = requests.front();
                requests.pop_front();
                lock.unlock();
                Post(log, chain[3 * k + 1]);
                lock.lock();
                answered = k;
                changed.notify_all();
            }
        });
    std::thread worker(
        [&]
        {
            for (int k = 0; k < kSteps; ++k)
            {
                Post(log, chain[3 * k]);
                std::unique_lock lock(mutex);
                requests.push_back(k);
                changed.notify_all();
                changed.wait(lock, [&] { return answered == k; });
                lock.unlock();
                Post(log, chain[3 * k + 2]);
            }
        });
    worker.join();
    {
        const std::lock_guard lock(mutex);
        stop = true;
        changed.notify_all();
    }
    callback.join();
    return {chain};
}

// Every line once, and each chain in its order.
void ExpectOrder(const CDlgLog& log, const Chains& chains, const char* name)
{
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < log.LineCount(); ++i)
    {
        ASSERT_TRUE(position.emplace(log.Line(i), i).second) << name << ": twice: " << log.Line(i);
    }
    for (const auto& chain : chains)
    {
        std::size_t previous = 0;
        for (std::size_t i = 0; i < chain.size(); ++i)
        {
            const auto found = position.find(chain[i]);
            ASSERT_NE(found, position.end()) << name << ": missing " << chain[i];
            if (i > 0)
            {
                ASSERT_GT(found->second, previous)
                    << name << ": " << chain[i] << " shown before " << chain[i - 1];
            }
            previous = found->second;
        }
    }
}

TEST(LogOrder, LinesThatHappenedOneAfterAnotherAreShownSo)
{
    struct Case
    {
        const char* name;
        Chains (*run)(CDlgLog&, const std::string&);
    };
    const Case cases[] = {
        {"threads started and joined", StartedAndJoinedThreads},
        {"threads running between a start and a join", ThreadsRunningTogether},
        {"a mutex handed over", MutexHandOff},
        {"a callback thread against the worker", CallbackAgainstWorker},
    };
    constexpr int kRounds = 10;
    for (const Case& c : cases)
    {
        // On the window's own thread, the window takes everything in at once
        // afterwards; from another thread, it takes lines in meanwhile.
        for (const bool bFromAnotherThread : {false, true})
        {
            CDlgLog log(TessalyLogTestTemplate());
            ASSERT_TRUE(log.Create());
            Chains all;
            for (int r = 0; r < kRounds; ++r)
            {
                const std::string round = std::to_string(r) + ": ";
                Chains chains;
                if (bFromAnotherThread)
                {
                    std::atomic<bool> done{false};
                    std::thread driver(
                        [&]
                        {
                            chains = c.run(log, round);
                            done.store(true);
                        });
                    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30000);
                    driver.join();
                    ASSERT_TRUE(finished) << c.name;
                }
                else
                {
                    chains = c.run(log, round);
                }
                for (auto& chain : chains)
                {
                    all.push_back(std::move(chain));
                }
            }
            std::unordered_map<std::string, bool> distinct;
            for (const auto& chain : all)
            {
                for (const std::string& line : chain)
                {
                    distinct[line] = true;
                }
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.LineCount() == distinct.size(); }, 30000))
                << c.name << ": " << log.LineCount() << " of " << distinct.size() << " lines";
            ExpectOrder(log, all, c.name);
        }
    }
}

// After a burst, the queue's blocks beyond a small pool are freed as soon as
// the window has caught up, even though lines keep trickling in.
TEST(LogQueue, GivesABurstsMemoryBackWhileLinesTrickleIn)
{
    CLogQueue queue(WM_ADDLOG);
    queue.Open(0); // no window to wake: the test drains by hand
    CLogLineStore store;
    const std::string line(200, 'b');
    constexpr std::size_t kBurst = 60000; // about 12 MB, far more than the pool keeps
    for (std::size_t i = 0; i < kBurst; ++i)
    {
        queue.Push(line, 1);
    }
    const std::size_t kept = (CLogQueue::kPoolKeptBlocks + 1) * CLogQueue::kBlockBytes;
    EXPECT_GT(queue.BlockBytes(), 4 * kept);

    const auto drainFor = [&](std::chrono::milliseconds slice)
    { return queue.Drain(store, std::chrono::steady_clock::now() + slice); };
    std::size_t posted = kBurst;
    // Lines keep coming between passes, so the queue never goes idle.
    for (int pass = 0; pass < 100 && store.Count() < posted; ++pass)
    {
        queue.Push("trickle", 2);
        ++posted;
        ASSERT_NE(drainFor(std::chrono::milliseconds(100)), CLogQueue::DrainResult::Idle);
    }
    ASSERT_EQ(store.Count(), posted);
    EXPECT_LE(queue.BlockBytes(), kept);
    for (int pass = 0; pass < 5; ++pass)
    {
        queue.Push("trickle", 2);
        ++posted;
        EXPECT_EQ(drainFor(std::chrono::milliseconds(100)), CLogQueue::DrainResult::CaughtUp);
        EXPECT_LE(queue.BlockBytes(), kept);
    }
    EXPECT_EQ(store.Count(), posted);
    EXPECT_EQ(store.Line(posted - 1), "trickle");
    EXPECT_EQ(store.Time(posted - 1), 2);
    EXPECT_EQ(store.Time(0), 1);
}

} // namespace
