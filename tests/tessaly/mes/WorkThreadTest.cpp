/*
 * Drives a CWorkThread through a Probe whose callback runs on the worker's thread, records each
 * message under a mutex and then blocks until the gate is open. The tests attach the probe, create
 * the thread, post to the id read after Create, and finish with Quit. Once Quit has returned the
 * worker has ended, so they read the probe's vectors without taking the lock.
 */
#include "tessaly/mes/WorkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// What the test's WorkMsgProc saw, and a gate that keeps it busy until opened.
struct Probe
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint32_t> messages;
    std::vector<std::thread::id> threads;
    bool gateOpen = true;
    // Any nonzero result ends the worker's loop after the message at hand, so by default a probe
    // takes one message per thread.
    int result = -1;

    static int Proc(WorkMessage message, void* user)
    {
        auto* probe = static_cast<Probe*>(user);
        std::unique_lock lock(probe->mutex);
        probe->messages.push_back(message.message);
        probe->threads.push_back(std::this_thread::get_id());
        probe->changed.notify_all();
        // The wait gives up the mutex while the gate is closed; otherwise WaitForMessages and Open
        // could never lock it. The notification comes first, so a test sees the message while the
        // worker is still held in it.
        probe->changed.wait(lock, [probe] { return probe->gateOpen; });
        return probe->result;
    }

    bool WaitForMessages(std::size_t count)
    {
        std::unique_lock lock(mutex);
        // The time limit turns a message that never arrives into false instead of a hanging test.
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return messages.size() >= count; });
    }

    void Open()
    {
        const std::lock_guard lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
};

// Has to run before Create, so that the new thread finds its procedure; a thread without one ends
// with -1.
void Attach(CWorkThread& worker, Probe& probe)
{
    worker.m_pUser = &probe;
    worker.m_pfnProc = &Probe::Proc;
}

// Starts `worker` and holds it in `message` until the probe's gate opens; the id
// of the thread, 0 when it did not get there.
std::uint32_t StartHeld(CWorkThread& worker, Probe& probe, std::uint32_t message)
{
    // Written without the lock because the worker thread does not exist yet.
    probe.gateOpen = false;
    Attach(worker, probe);
    if (worker.Create() != 1)
    {
        return 0;
    }
    const std::uint32_t id = worker.m_dwThreadId.load();
    if (!worker.PostThreadMessage(id, message) || !probe.WaitForMessages(1))
    {
        return 0;
    }
    return id;
}

TEST(WorkThreadTest, RunsTheCommandPostedRightAfterCreateAndEnds)
{
    // Each round uses a fresh worker, which repeats the narrow moment between the thread's start
    // and the first post.
    for (int round = 0; round < 50; ++round)
    {
        Probe probe;
        CWorkThread worker;
        Attach(worker, probe);
        ASSERT_EQ(worker.Create(), 1);
        const std::uint32_t id = worker.m_dwThreadId.load();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(worker.PostThreadMessage(id, 0x702));

        ASSERT_TRUE(probe.WaitForMessages(1));
        worker.Quit();
        EXPECT_EQ(probe.messages, std::vector<std::uint32_t>{0x702});
        EXPECT_NE(probe.threads[0], std::this_thread::get_id());
        EXPECT_EQ(worker.m_dwThreadId.load(), 0u);
        EXPECT_EQ(worker.ExitCode(), -1);
    }
}

TEST(WorkThreadTest, BusyWorkerRefusesASecondThreadAndAnEndedOneStartsAnew)
{
    Probe probe;
    CWorkThread worker;
    const std::uint32_t first = StartHeld(worker, probe, 0x701);
    ASSERT_NE(first, 0u);

    EXPECT_EQ(worker.Create(), 0);
    EXPECT_EQ(worker.m_dwThreadId.load(), first);
    EXPECT_TRUE(worker.IsRunning());

    probe.Open();
    worker.Quit();
    EXPECT_FALSE(worker.IsRunning());
    // The id of an ended thread is refused, even though the worker object can start another
    // thread.
    EXPECT_FALSE(worker.PostThreadMessage(first, 0x701));

    ASSERT_EQ(worker.Create(), 1);
    const std::uint32_t second = worker.m_dwThreadId.load();
    EXPECT_NE(second, first);
    ASSERT_TRUE(worker.PostThreadMessage(second, 0x703));
    // The probe keeps its record across both threads, so the count is 2: 0x701 from the first and
    // 0x703 from the second.
    ASSERT_TRUE(probe.WaitForMessages(2));
    worker.Quit();
    EXPECT_EQ(probe.messages, (std::vector<std::uint32_t>{0x701, 0x703}));
}

struct EndCase
{
    const char* name;
    bool withProc;
    int procResult;
    std::vector<std::uint32_t> posted; // before the quit message
    std::vector<std::uint32_t> seen;
    int exitCode;
};

TEST(WorkThreadTest, EndsWithTheValueThatLeftTheLoop)
{
    // With result 7 and messages 1 and 2 posted, the loop ends at message 1, message 2 is never
    // seen and the exit code is 7. With result 0 all three messages are seen, and the quit message
    // then gives 0.
    const EndCase cases[] = {
        {"QuitWhileWaiting", true, -1, {}, {}, 0},
        {"ZeroKeepsTakingMessages", true, 0, {1, 2, 3}, {1, 2, 3}, 0},
        {"NonzeroEndsAtTheFirstMessage", true, 7, {1, 2}, {1}, 7},
        {"NoProcEndsWithMinusOne", false, 0, {1}, {}, -1},
    };
    for (const EndCase& c : cases)
    {
        Probe probe;
        probe.result = c.procResult;
        CWorkThread worker;
        if (c.withProc)
        {
            Attach(worker, probe);
        }
        ASSERT_EQ(worker.Create(), 1) << c.name;
        const std::uint32_t id = worker.m_dwThreadId.load();
        for (const std::uint32_t message : c.posted)
        {
            // The result is ignored on purpose of timing: the worker may already have ended when a
            // later message is posted.
            worker.PostThreadMessage(id, message);
        }
        worker.Quit([] {});
        EXPECT_EQ(probe.messages, c.seen) << c.name;
        EXPECT_EQ(worker.ExitCode(), c.exitCode) << c.name;
        EXPECT_FALSE(worker.IsRunning()) << c.name;
    }
}

// A second close while the first one waits: the inner quit waits for the worker
// held in its command and joins it; the outer one then returns without a join.
TEST(WorkThreadTest, AQuitAskedForWhileQuittingWaitsAndBothReturn)
{
    Probe probe;
    CWorkThread worker;
    ASSERT_NE(StartHeld(worker, probe, 0x701), 0u);

    int outerCalls = 0;
    bool busyWhenAskedAgain = false;
    bool innerReturned = false;
    EXPECT_NO_THROW(worker.Quit(
        [&]
        {
            // Quit calls this function while it waits, perhaps several times; the counter lets
            // only the first call ask for the inner quit. The gate is opened solely by the inner
            // quit's own function, so the worker cannot end before that one is waiting.
            if (++outerCalls != 1)
            {
                return;
            }
            busyWhenAskedAgain = worker.IsRunning();
            worker.Quit([&probe] { probe.Open(); });
            innerReturned = !worker.IsRunning();
        }));
    EXPECT_TRUE(busyWhenAskedAgain);
    EXPECT_TRUE(innerReturned);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.ExitCode(), -1);
    EXPECT_EQ(probe.messages, std::vector<std::uint32_t>{0x701});
    EXPECT_NO_THROW(worker.Quit());
}

TEST(WorkThreadTest, QuitWithoutAThreadReturnsAtOnce)
{
    CWorkThread worker;
    bool called = false;
    worker.Quit([&called] { called = true; });
    // With no thread there is nothing to wait for, so the function is not called, and a later
    // Create still works.
    EXPECT_FALSE(called);
    EXPECT_EQ(worker.Create(), 1);
}

} // namespace
