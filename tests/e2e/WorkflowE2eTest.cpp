/*
 * Takes a lot through the workflow one step at a time, where the one-click command would do it
 * all. The test starts the server and makes and loads the project by direct calls, posts only the
 * run to the worker, and stops the server once the worker is idle. It then waits for the closing
 * line and checks the log around the start of the report. The steps depend on each other, so a
 * failed one ends the test.
 */
#include "common/log/DlgLog.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/mes/ProjectSteps.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/e2e/SimServerFolder.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

constexpr int kTaskCount = 12;

// The workflow driven step by step against the simulator.
class WorkflowE2eTest : public testing::Test
{
public:
    WorkflowE2eTest() { m_log.Create(); }

    std::string Path(const QString& name) const { return m_server.Path(name); }

    // The lines logged once `last` has arrived, without the server's own messages,
    // which its threads post at any time.
    Lines WorkflowLines(const std::string& last)
    {
        const auto arrived = [this, &last]
        {
            for (std::size_t i = 0; i < m_log.LineCount(); ++i)
            {
                if (m_log.Line(i) == last)
                {
                    return true;
                }
            }
            return false;
        };
        // Not fatal, as a function that returns a value cannot use ASSERT_TRUE; after a timeout
        // the lines logged so far are still returned.
        EXPECT_TRUE(QTest::qWaitFor(arrived, 10000)) << last;
        Lines lines;
        for (std::size_t i = 0; i < m_log.LineCount(); ++i)
        {
            std::string line = m_log.Line(i);
            // rfind from position 0 tests the prefix only; a bracket later in the line does not
            // count.
            if (line.rfind("[", 0) != 0)
            {
                lines.push_back(std::move(line));
            }
            else
            {
                ++m_nServerMessages;
            }
        }
        return lines;
    }

    std::size_t m_nServerMessages = 0;

    CSimServerFolder m_server;
    CScriptedPrompts m_prompts;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
};

class WholeLot : public WorkflowE2eTest, public testing::WithParamInterface<CountSource>
{
};

// Make, load, run to the task count, report saved, server closed.
TEST_P(WholeLot, RunsAgainstTheSimulator)
{
    // Local to the test, so it is destroyed before the fixture's log and owner, which it is given
    // pointers to.
    CMesWorkflow workflow(&m_log, &m_owner);
    workflow.m_strServerPath = m_server.Folder();
    workflow.m_bUseCallback = GetParam().callback;
    workflow.m_bStatusJson = GetParam().statusJson;
    workflow.m_bSaveReport = true;
    workflow.m_bProgrammerInfo = true;
    workflow.m_bProgrammerJson = true;
    workflow.m_strProjectFile = Path("lot.vzp");
    TaskConfig& task = workflow.m_task;
    task.strChipName = "W25Q64JV";
    task.strAdapterName = "SOP8-200mil";
    task.strDataFile = Path("data.bin");
    task.strProjectFile = Path("lot.vzp");
    task.nTaskCount = kTaskCount;
    task.nFuncMode = 3;
    task.params = {{"Operation", "Verify=1"}};

    ASSERT_EQ(workflow.StartServer(), 0);
    CProjectSteps steps(workflow);
    ASSERT_EQ(steps.CreateProjectStep(task), 0);
    // Success is 1 here, but 0 for the two calls before.
    ASSERT_EQ(steps.LoadProjectStep(task), 1);
    ASSERT_EQ(workflow.PostCommand(WM_WORK_RUNTASK), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workflow.IsWorkerBusy(); }, 60000));
    workflow.StopServer();

    // The last line expected, so once it has arrived the earlier ones can be checked without
    // waiting.
    const Lines lines = WorkflowLines("关闭服务器成功");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "执行工程任务失败"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "加载工程成功"), 1);
    const auto reported = std::find(lines.begin(), lines.end(), "保存生产报告...");
    ASSERT_NE(reported, lines.end()) << testing::PrintToString(lines);
    // Two lines must precede the report for the steps back below.
    ASSERT_GE(reported - lines.begin(), 2);
    // The last count line, logged twice at the end, shows the task count passed.
    const std::string& last = *(reported - 1);
    EXPECT_EQ(last, *(reported - 2));
    int total = 0, pass = 0, fail = 0;
    // sscanf returns how many numbers it read; fewer than 3 means the line is no complete count
    // line.
    ASSERT_EQ(std::sscanf(last.c_str(), "Total:%d , Pass:%d , Fail:%d", &total, &pass, &fail), 3)
        << last;
    EXPECT_GE(pass, kTaskCount);
    EXPECT_EQ(total, pass + fail);
    // The three lines straight after the report's start; server messages are already filtered out,
    // so nothing else may stand between them.
    EXPECT_EQ(Lines(reported + 1, std::min(reported + 4, lines.end())),
              (Lines{"保存生产报告结束", "结束工程任务...", "工程任务结束"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "关闭服务器成功"), 1);
    if (GetParam().callback)
    {
        EXPECT_GT(m_nServerMessages, 0u);
    }

    QFile report(QString::fromStdString(Path("lot.vzp_Report.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_GT(report.size(), 0);
    EXPECT_TRUE(m_prompts.Texts().empty()) << testing::PrintToString(m_prompts.Texts());
}

INSTANTIATE_TEST_SUITE_P(, WholeLot, CountSources(), CountSourceName);

} // namespace
