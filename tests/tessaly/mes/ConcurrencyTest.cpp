/*
 * Floods a running workflow with callback messages and checks that neither the sums nor the log
 * lose one. The test starts the server and a run, sends the messages from library threads, waits
 * for the worker to end, and then waits for the log to catch up.
 */
#include "tessaly/mes/MesWorkflow.h"

#include "tests/tessaly/mes/WorkflowFixture.h"

namespace
{

using ConcurrencyTest = CWorkflowFixture;

// The library calls the callback from 8 threads of its own, 10,000 times each,
// while the run polls the sums on the worker: every addition arrives.
TEST_F(ConcurrencyTest, CallbackFromEightThreadsWhileARunPolls)
{
    constexpr int kThreads = 8;
    constexpr int kCalls = 10000;
    Workflow().m_strServerPath = kBrenlowFullFolder;
    Workflow().m_bUseCallback = true;
    ASSERT_EQ(Workflow().StartServer(), 0);
    // 160,000, which equals the pass sum once all 80,000 calls have added their 2.
    Workflow().m_task.nTaskCount = kThreads * kCalls * 2;

    ASSERT_EQ(Workflow().PostCommand(WM_WORK_RUNTASK), 1);
    // The messages must not start before the run has reached the library, or they would not
    // overlap its polling.
    ASSERT_TRUE(WaitForCalls("VX_StartProject()", 1));
    ASSERT_EQ(m_full.SendMessageFromThreads(
                  "YieldChange", "{\"CurTotal\":3,\"CurPass\":2,\"CurFail\":1}", kThreads, kCalls),
              0);
    ASSERT_TRUE(WaitForWorker(60000));

    EXPECT_EQ(Workflow().m_nCbTotal, kThreads * kCalls * 3);
    EXPECT_EQ(Workflow().m_nCbPass, kThreads * kCalls * 2);
    EXPECT_EQ(Workflow().m_nCbFail, kThreads * kCalls);
    // Every line has to arrive; the callback's lines interleave with the run's.
    const std::string yieldLine = "[YieldChange]:{\"CurTotal\":3,\"CurPass\":2,\"CurFail\":1}";
    std::size_t yieldLines = 0;
    Lines runLines;
    const auto allArrived = [&]
    {
        // The predicate runs many times while lines are still arriving, so each pass recounts the
        // log from its start.
        yieldLines = 0;
        runLines.clear();
        for (std::size_t i = 0; i < m_log.LineCount(); ++i)
        {
            std::string line = m_log.Line(i);
            if (line == yieldLine)
            {
                ++yieldLines;
            }
            else
            {
                runLines.push_back(std::move(line));
            }
        }
        return yieldLines == std::size_t{kThreads * kCalls} && !runLines.empty() &&
               runLines.back() == "工程任务结束";
    };
    EXPECT_TRUE(QTest::qWaitFor(allArrived, 120000));
    EXPECT_EQ(yieldLines, std::size_t{kThreads * kCalls});
    // Guards the iterator arithmetic below, which needs at least three lines.
    ASSERT_GE(runLines.size(), 3u);
    EXPECT_EQ(Lines(runLines.end() - 3, runLines.end()),
              (Lines{"Total:240000, Pass:160000, Fail:80000", "结束工程任务...", "工程任务结束"}));
}

} // namespace
