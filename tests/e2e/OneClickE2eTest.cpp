/*
 * Posts the one-click command to a workflow and compares the lines it logs with the expected
 * course. The fixture sets the workflow up on a temporary server folder; RunOneClick binds the
 * library, posts the command and handles events until the worker is idle. WorkflowLines then
 * filters the log, and ExpectLines matches it against patterns that Join strings together. Log,
 * prompts and workflow live as long as the fixture, so a test that runs the command more than once
 * must skip what earlier runs left behind.
 */
#include "common/log/DlgLog.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/mes/TaskConfigFile.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/e2e/OneClickTask.h"
#include "tests/e2e/SimServerFolder.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The box says OK where the log line for the same question says 确定, so the two texts are kept
// apart. The second prompt uses one text for both.
const std::string kEmmcFirstBox = "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的"
                                  "位置,之后点击OK继续执行";
const std::string kEmmcSecond = "请将SKT1位置的芯片放置到MCard位置，并点击OK继续";

bool IsCountLine(const std::string& line)
{
    return line.rfind("Total:", 0) == 0;
}

// The server's own messages start with their type in brackets; its threads post
// them at any time, so they are checked apart from the sequence.
bool IsServerMessage(const std::string& line)
{
    return line.rfind("[", 0) == 0;
}

struct Counts
{
    // -1 marks a number that was not read. Without a count line the checks fail: pass is below any
    // target, and total -1 differs from pass + fail = -2.
    int total = -1, pass = -1, fail = -1;
};

Counts LastCounts(const Lines& lines)
{
    Counts counts;
    const auto last = std::find_if(lines.rbegin(), lines.rend(), IsCountLine);
    if (last != lines.rend())
    {
        // A blank in the format matches any run of blanks, so the padding after each number does
        // not matter.
        std::sscanf(last->c_str(), "Total:%d , Pass:%d , Fail:%d", &counts.total, &counts.pass,
                    &counts.fail);
    }
    return counts;
}

// The one-click command as the dialog posts it, against the simulator's library
// in a server folder of its own.
class OneClickE2eTest : public testing::Test
{
public:
    OneClickE2eTest()
    {
        m_log.Create();
        SetUpOneClick(m_workflow, m_server, 12);
    }

    std::string Path(const QString& name) const { return m_server.Path(name); }

    // Binds, posts the one-click command as the dialog does and waits for its end.
    void RunOneClick()
    {
        // A fatal check here leaves only this helper; the calling test still goes on to its own
        // checks.
        ASSERT_EQ(m_workflow.BindLibrary(), 0);
        ASSERT_EQ(m_workflow.PostCommand(WM_WORK_ONECLICK), 1);
        // qWaitFor keeps handling events while it waits. A plain blocking wait would hold up this
        // thread, on which the prompts have to appear.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_workflow.IsWorkerBusy(); }, 60000));
    }

    // Every line that reached the window; the server's messages are counted.
    Lines WorkflowLines(bool keepCounts)
    {
        Lines lines;
        for (std::string& line : CLogCapture(m_log).Lines())
        {
            if (IsServerMessage(line))
            {
                // Adds up over calls: a second call counts the same messages again, so only "more
                // than none" can be checked.
                ++m_nServerMessages;
            }
            else if (keepCounts || !IsCountLine(line))
            {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }

    // Order matters: the workflow is given pointers to the log and the owner, so it is declared
    // after them and destroyed before them.
    CSimServerFolder m_server;
    CScriptedPrompts m_prompts;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CMesWorkflow m_workflow{&m_log, &m_owner};
    std::size_t m_nServerMessages = 0;
};

// Each line matches its pattern, in order, and nothing else is there.
void ExpectLines(const Lines& lines, const std::vector<std::string>& patterns)
{
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(lines.size(), patterns.size()) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i])))
            << i << ": " << lines[i] << " does not match " << patterns[i];
    }
}

// These are regular expressions that must match a whole line, hence the escaped dots.
const std::vector<std::string> kStart = {"启动服务器\\.\\.\\.", "启动服务器成功"};
// The last pattern leaves the current value open but not the target: "0x1F" would do for the
// first, only "0x0" for the second.
const std::vector<std::string> kMake = {"设置分区表文件\\.\\.\\.",
                                        "设置分区表文件成功",
                                        "设置工程参数\\.\\.\\.",
                                        "设置工程参数成功",
                                        "创建工程\\.\\.\\.",
                                        "创建工程成功",
                                        "当前校验值: 0x[0-9A-F]+, 目标校验值: 0x0"};
const std::vector<std::string> kLoad = {"加载工程\\.\\.\\.", "加载工程成功"};
// Count lines fall between the first two of these. Their number varies, so sequence checks drop
// them with WorkflowLines(false).
const std::vector<std::string> kRunAndStop = {"启动工程任务\\.\\.\\.", "保存生产报告\\.\\.\\.",
                                              "保存生产报告结束",      "结束工程任务\\.\\.\\.",
                                              "工程任务结束",          "关闭服务器"};

// Keeps the order of the parts; an empty part adds nothing, which is how optional lines are left
// out.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A class of its own, so that only its tests repeat for each count source and the TEST_F ones run
// once.
class OneClickCounts : public OneClickE2eTest, public testing::WithParamInterface<CountSource>
{
};

// Start, make, load, run to the task count, report saved, server stopped; the
// counts come from the plain or JSON status or from the callback.
TEST_P(OneClickCounts, RunsTheWholeSequence)
{
    m_workflow.m_bStatusJson = GetParam().statusJson;
    m_workflow.m_bUseCallback = GetParam().callback;
    RunOneClick();

    const std::vector<std::string> callback = {"设置消息回调函数\\.\\.\\.",
                                               "设置消息回调函数 成功"};
    // The callback is registered before the server starts, so its two lines come first.
    ExpectLines(WorkflowLines(false),
                Join({GetParam().callback ? callback : std::vector<std::string>{}, kStart, kMake,
                      kLoad, kRunAndStop}));

    const Lines all = WorkflowLines(true);
    const Counts counts = LastCounts(all);
    // The target counts passed devices, not finished ones: 12 passed and 4 failed make a total of
    // 16. The last reading may also lie above the target.
    EXPECT_GE(counts.pass, 12);
    EXPECT_EQ(counts.total, counts.pass + counts.fail);
    // The count line that reached the target is logged twice, right before the report.
    const auto report = std::find(all.begin(), all.end(), "保存生产报告...");
    ASSERT_GE(report - all.begin(), 2);
    EXPECT_TRUE(IsCountLine(*(report - 1)));
    EXPECT_EQ(*(report - 1), *(report - 2));
    if (GetParam().callback)
    {
        EXPECT_GT(m_nServerMessages, 0u);
    }

    QFile reportFile(QString::fromStdString(Path("lot.vzp_Report.txt")));
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    EXPECT_GT(reportFile.size(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("lot.vzp"))));
    EXPECT_TRUE(m_prompts.Texts().empty()) << testing::PrintToString(m_prompts.Texts());
}

// With the empty prefix a test is named like OneClickCounts.RunsTheWholeSequence/JsonStatus.
INSTANTIATE_TEST_SUITE_P(, OneClickCounts, CountSources(), CountSourceName);

struct EmmcCase
{
    const char* name;
    std::vector<bool> answers; // OK or Cancel, in the order asked
    std::vector<std::string> lines;
    // The first prompt comes before the project is made and the second after it, so only a Cancel
    // at the first leaves no file.
    bool projectMade;
};

// Both prompts are asked on the user-interface thread, owned by the dialog; a
// Cancel ends the sequence there.
TEST_F(OneClickE2eTest, EmmcPromptsAnsweredOkOrCancel)
{
    const std::string emmcFirst = "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的"
                                  "位置,之后点击确定继续执行";
    const EmmcCase cases[] = {
        {"BothOk",
         {true, true},
         Join({kStart, {emmcFirst}, kMake, {kEmmcSecond}, kLoad, kRunAndStop}),
         true},
        {"FirstCancelled", {false}, Join({kStart, {emmcFirst, "制作母片被取消"}}), false},
        {"SecondCancelled",
         {true, false},
         Join({kStart, {emmcFirst}, kMake, {kEmmcSecond, "eMMC母片拷贝操作被取消"}}),
         true},
    };
    m_workflow.m_bEmmc = true;
    for (const EmmcCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A project left by the case before would make FirstCancelled find a file it did not make.
        QFile::remove(QString::fromStdString(Path("lot.vzp")));
        const std::size_t asked = m_prompts.Count();
        // Where this case's lines begin; `asked` does the same for the prompts.
        const auto before = static_cast<std::ptrdiff_t>(WorkflowLines(false).size());
        // Answers are queued beforehand, since RunOneClick returns only when the sequence is over.
        for (const bool ok : c.answers)
        {
            ok ? m_prompts.Accept() : m_prompts.Cancel();
        }
        RunOneClick();

        const Lines all = WorkflowLines(false);
        ExpectLines(Lines(all.begin() + before, all.end()), c.lines);
        const std::vector<PromptRequest> requests = m_prompts.Requests();
        const std::vector<QThread*> threads = m_prompts.Threads();
        // Also shows that a Cancel at the first prompt keeps the second from being asked.
        ASSERT_EQ(requests.size() - asked, c.answers.size());
        for (std::size_t i = asked; i < requests.size(); ++i)
        {
            EXPECT_EQ(requests[i].kind, PromptKind::Question);
            EXPECT_EQ(requests[i].caption, "提示");
            EXPECT_EQ(requests[i].owner, &m_owner);
            EXPECT_EQ(requests[i].text, i == asked ? kEmmcFirstBox : kEmmcSecond);
            EXPECT_EQ(threads[i], QCoreApplication::instance()->thread());
        }
        EXPECT_EQ(QFile::exists(QString::fromStdString(Path("lot.vzp"))), c.projectMade);
    }
}

// A stop while the lot runs ends polling; the report is still saved, the task
// stopped and the server closed.
TEST_F(OneClickE2eTest, StopInTheMiddleOfARun)
{
    m_workflow.m_bStatusJson = true;
    // Far more than can pass before the stop, so the run does not end by itself.
    m_workflow.m_task.nTaskCount = 1000000;
    ASSERT_EQ(m_workflow.BindLibrary(), 0);
    ASSERT_EQ(m_workflow.PostCommand(WM_WORK_ONECLICK), 1);
    const auto counting = [this]
    {
        for (std::size_t i = 0; i < m_log.LineCount(); ++i)
        {
            // Waits for a count other than zero. The comparison is by text, so the blanks must
            // match exactly: each number is padded to five characters.
            if (IsCountLine(m_log.Line(i)) &&
                m_log.Line(i) != "Total:0    , Pass:0    , Fail:0    ")
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(counting, 30000));
    EXPECT_TRUE(m_workflow.IsWorkerBusy());
    // The callback handles this thread's events during the stop. There is no wait afterwards: the
    // worker must be idle as soon as StopTask returns.
    m_workflow.StopTask([] { QCoreApplication::processEvents(); });
    EXPECT_FALSE(m_workflow.IsWorkerBusy());

    ExpectLines(WorkflowLines(false), Join({kStart, kMake, kLoad, kRunAndStop}));
    const Counts counts = LastCounts(WorkflowLines(true));
    EXPECT_GT(counts.pass, 0);
    EXPECT_LT(counts.pass, 1000000);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("lot.vzp_Report.txt"))));
}

// The example of the checkout, loaded as the "加载任务" button loads it, runs to its
// end against the simulator built beside it.
TEST_F(OneClickE2eTest, TheExampleTaskRunsToItsEnd)
{
    TaskConfig task;
    ASSERT_EQ(LoadTaskConfig(EXAMPLE_TASK_FILE, task, &m_owner), 0);
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal.
    EXPECT_EQ(QDir(QString::fromStdString(task.strServerPath)).canonicalPath(),
              QDir(SIM_SERVER_DIR).canonicalPath());
    for (const std::string& file : {task.strDataFile, task.strPartitionTable})
    {
        EXPECT_TRUE(QFile::exists(QString::fromStdString(file))) << file;
    }
    const QString project = QString::fromStdString(task.strProjectFile);
    // The path comes from the task file, not the temporary folder, so files of an earlier run
    // could otherwise satisfy the checks below.
    QFile::remove(project);
    QFile::remove(project + "_Report.txt");

    // The workflow holds the server path and project file beside the task, so both are replaced
    // too; otherwise they would still name the fixture's folder. The step switches set by the
    // fixture stay.
    m_workflow.m_task = task;
    m_workflow.m_strServerPath = task.strServerPath;
    m_workflow.m_strProjectFile = task.strProjectFile;
    m_workflow.m_bStatusJson = true;
    RunOneClick();

    ExpectLines(WorkflowLines(false), Join({kStart, kMake, kLoad, kRunAndStop}));
    EXPECT_GE(LastCounts(WorkflowLines(true)).pass, task.nTaskCount);
    EXPECT_TRUE(QFile::exists(project));
    QFile report(project + "_Report.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_GT(report.size(), 0);
    EXPECT_TRUE(m_prompts.Texts().empty()) << testing::PrintToString(m_prompts.Texts());
}

} // namespace
