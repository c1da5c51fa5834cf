/*
 * Posts commands to a CMesWorkflow and checks the log, the library calls and the prompts they lead
 * to. PostCommand starts a worker thread, so a test waits for the worker to end, or for a certain
 * call, before it looks at results. The one-click command starts the service, runs the steps
 * chosen by the workflow's flags and stops the service again. The last tests hand messages of the
 * library to the workflow directly and check how they are logged and added to its sums.
 */
#include "tessaly/mes/MesWorkflow.h"

#include "tests/support/widgets/MessageBoxes.h"
#include "tests/tessaly/mes/WorkflowFixture.h"

#include <algorithm>
#include <functional>

namespace
{

// The log line and the box differ in one word, the name of the button: 确定 here and OK in the box.
// They cannot share one constant.
const std::string kEmmcFirst =
    "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的位置,"
    "之后点击确定继续执行";
const std::string kEmmcFirstBox = "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的"
                                  "位置,之后点击OK继续执行";

// Prepares a workflow whose commands succeed. The members are public for the setup lambdas of the
// one-click cases.
class WorkflowCommandsTest : public CWorkflowFixture
{
public:
    WorkflowCommandsTest()
    {
        m_task.strChipName = "C";
        m_task.strAdapterName = "A";
        m_task.strDataFile = "d.bin";
        m_task.strProjectFile = "p.vzp";
        // A target of 0 is reached at the first status, so a run ends by itself; tests that need a
        // run to last set 5.
        m_task.nTaskCount = 0;
        m_task.nFuncMode = 3;
        // Commands work on the workflow's own copy, so later changes must go to Workflow().m_task;
        // changing m_task has no effect on them.
        Workflow().m_task = m_task;
        // The one-click command finds the server through the task. Tests that start it in another
        // way set m_strServerPath instead.
        Workflow().m_task.strServerPath = kBrenlowFullFolder;
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x1");
    }

    // Runs `message` on a worker and waits for it to end.
    void RunCommand(std::uint32_t message)
    {
        // 1 means the command was accepted. A failed ASSERT leaves this helper but not the calling
        // test, whose own checks still run.
        ASSERT_EQ(Workflow().PostCommand(message), 1);
        ASSERT_TRUE(WaitForWorker());
    }

    TaskConfig m_task;
};

TEST_F(WorkflowCommandsTest, TwoQuickCommandsGiveOneThreadAndOneCommand)
{
    // The status stays at a total of 0 against a target of 5, so the run cannot finish and keeps
    // the worker busy until it is stopped.
    Workflow().m_bStatusJson = true;
    Workflow().m_task.nTaskCount = 5;
    m_full.SetOutput("VX_GetStatus_Json", "{\"Total\":0,\"Pass\":0,\"Fail\":0}");

    EXPECT_EQ(Workflow().PostCommand(WM_WORK_RUNTASK), 1);
    // Refused with 0 because the first command still holds the worker.
    EXPECT_EQ(Workflow().PostCommand(WM_WORK_ONECLICK), 0);
    // Stopping before the project has started would test a different path, so wait for the start
    // call first.
    ASSERT_TRUE(WaitForCalls("VX_StartProject()", 1));
    EXPECT_TRUE(Workflow().IsWorkerBusy());
    // The function passed in lets this thread handle its events during the stop. The worker has
    // ended once StopTask returns.
    Workflow().StopTask([] { QCoreApplication::processEvents(); });

    EXPECT_FALSE(Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_StartProject()"), 1u);
    // The refused command was dropped and not queued: the one-click command would have started the
    // service.
    EXPECT_EQ(CallCount("VX_StartService()"), 0u);
}

// A stop does not cut short the wait for a command's result: the project is still
// made and loaded, and only the run, which would never reach its target, ends.
TEST_F(WorkflowCommandsTest, StopWhileTheServerMakesTheProjectWaitsForTheResult)
{
    Workflow().m_bMakeProject = true;
    Workflow().m_bLoadProject = true;
    Workflow().m_bRunTask = true;
    Workflow().m_task.nTaskCount = 5;
    // Creating takes four polls, BUSY three times and then OK. The last answer stays in force, so
    // loading needs one more, which gives the five calls expected below.
    m_full.SetOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");

    ASSERT_EQ(Workflow().PostCommand(WM_WORK_ONECLICK), 1);
    // One poll has happened, so the stop arrives while the create step is still waiting.
    ASSERT_TRUE(WaitForCalls("VX_GetResult(64)", 1));
    Workflow().StopTask([] { QCoreApplication::processEvents(); });

    EXPECT_FALSE(Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_GetResult(64)"), 5u);
    EXPECT_EQ(CallCount("VX_StartProject()"), 1u);
    const Lines calls = m_full.Calls();
    ASSERT_GE(calls.size(), 2u);
    // Even a stopped run closes in order, the project before the service.
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"VX_StopProject()", "VX_StopService()"}));
    const Lines lines = m_capture.Lines();
    for (const char* line : {"创建工程成功", "加载工程成功", "工程任务结束", "关闭服务器"})
    {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
}

TEST_F(WorkflowCommandsTest, UnknownCommandRunsNothingAndTheThreadEnds)
{
    // A number that matches no command is still accepted by PostCommand; the worker starts, does
    // nothing and ends.
    RunCommand(0x704);
    EXPECT_TRUE(m_full.Calls().empty());
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(WorkflowCommandsTest, RunThatFailsToStartIsLoggedByTheCommand)
{
    // The second log line expected below is the command's own report of the failed start.
    m_full.SetResult("VX_StartProject", 0);
    RunCommand(WM_WORK_RUNTASK);
    EXPECT_EQ(m_capture.Lines(), (Lines{"启动工程任务...", "执行工程任务失败"}));
}

// One row of the one-click table: the flags and answers to set, and the log, calls and prompts
// that must result.
struct OneClickCase
{
    const char* name;
    std::function<void(WorkflowCommandsTest&)> setup;
    Lines lines;
    Lines calls;
    // Compared as exact texts, unlike the patterns in the cases for the single steps.
    std::vector<std::string> boxes; // questions and messages, in order
};

// Gives each case its own workflow, so flags set by one setup do not carry over.
class OneClick : public WorkflowCommandsTest, public testing::WithParamInterface<OneClickCase>
{
};

TEST_P(OneClick, RunsTheChosenStepsAndAlwaysStopsTheService)
{
    const OneClickCase& c = GetParam();
    if (c.setup)
    {
        c.setup(*this);
    }
    // Returns after the worker has ended, so the lists read below can no longer grow.
    RunCommand(WM_WORK_ONECLICK);
    EXPECT_EQ(m_capture.Lines(), c.lines);
    EXPECT_EQ(m_full.Calls(), c.calls);
    EXPECT_EQ(m_prompts.Texts(), c.boxes);
}

// In each case VX_StopService is the last call, even after a failed start or a cancelled prompt.
// The closing log line appears only where the run got through all its chosen steps.
INSTANTIATE_TEST_SUITE_P(
    , OneClick,
    testing::Values(
        OneClickCase{"NothingChosen",
                     nullptr,
                     {"启动服务器...", "启动服务器成功", "关闭服务器"},
                     {"VX_StartService()", "VX_StopService()"},
                     {}},
        OneClickCase{
            "CallbackBeforeAFailedStart",
            [](WorkflowCommandsTest& t)
            {
                // The handler is registered before the service starts. The start then fails, so
                // the chosen create step is not reached.
                t.Workflow().m_bUseCallback = true;
                t.Workflow().m_bNoProgrammer = true;
                t.Workflow().m_bMakeProject = true;
                t.m_full.SetResult("VX_StartService", 0);
            },
            {"设置消息回调函数...", "设置消息回调函数 成功", "启动服务器...", "启动服务器失败"},
            {"VX_SetMsgHandle(proc,user)", "VX_StartService()", "VX_StopService()"},
            {}},
        OneClickCase{"EmmcCancelledMakesNoProject",
                     [](WorkflowCommandsTest& t)
                     {
                         t.Workflow().m_bMakeProject = true;
                         t.Workflow().m_bEmmc = true;
                         // The prompt comes after the service check and before anything is sent
                         // for the project, so cancelling leaves no create call.
                         t.m_prompts.Cancel();
                     },
                     {"启动服务器...", "启动服务器成功", kEmmcFirst, "制作母片被取消"},
                     {"VX_StartService()", "VX_CheckService()", "VX_StopService()"},
                     {kEmmcFirstBox}},
        OneClickCase{
            "CopyPromptCancelled",
            [](WorkflowCommandsTest& t)
            {
                t.Workflow().m_bMakeProject = true;
                t.Workflow().m_bLoadProject = true;
                t.Workflow().m_bEmmc = true;
                // Answers are used in the order of the prompts: the first, before creating, is
                // accepted and the second, before loading, is cancelled. The project is therefore
                // created but never loaded.
                t.m_prompts.Accept();
                t.m_prompts.Cancel();
            },
            {"启动服务器...", "启动服务器成功", kEmmcFirst, "设置工程参数...", "设置工程参数成功",
             "创建工程...", "创建工程成功", "当前校验值: 0x1, 目标校验值: 0x0",
             "请将SKT1位置的芯片放置到MCard位置，并点击OK继续", "eMMC母片拷贝操作被取消"},
            {"VX_StartService()", "VX_CheckService()", "VX_CreateProject(p.vzp,{C}{A},d.bin,0,3)",
             "VX_GetResult(64)", "VX_GetChecksum()", "VX_StopService()"},
            {kEmmcFirstBox, "请将SKT1位置的芯片放置到MCard位置，并点击OK继续"}},
        OneClickCase{"RefusedRowEndsWithoutItsLine",
                     [](WorkflowCommandsTest& t)
                     {
                         t.Workflow().m_bMakeProject = true;
                         t.Workflow().m_task.params = {{"f", "v"}};
                         // The single create step logs 设置工程参数失败 after a refused row, but the
                         // one-click command does not; the box is the only report.
                         t.m_full.SetResult("VX_SetProjectParameter", 0);
                     },
                     {"启动服务器...", "启动服务器成功", "设置工程参数..."},
                     {"VX_StartService()", "VX_CheckService()", "VX_SetProjectParameter(f,v)",
                      "VX_StopService()"},
                     {"设置工程参数错误 f:v"}},
        OneClickCase{
            "UnreadableChecksumStillLoadsAndRuns",
            [](WorkflowCommandsTest& t)
            {
                t.Workflow().m_bMakeProject = true;
                t.Workflow().m_bLoadProject = true;
                t.Workflow().m_bRunTask = true;
                // CreateProjectStep gives -1 for the same answer, yet here the run goes on to load
                // and start. The target of 0 ends it after one VX_GetStatus call, whose line is
                // logged twice.
                t.m_full.SetResult("VX_GetChecksum", 0);
            },
            {"启动服务器...", "启动服务器成功", "设置工程参数...", "设置工程参数成功",
             "创建工程...", "创建工程成功", "校验值不匹配", "加载工程...", "加载工程成功",
             "启动工程任务...", "Total:0    , Pass:0    , Fail:0    ",
             "Total:0    , Pass:0    , Fail:0    ", "结束工程任务...", "工程任务结束",
             "关闭服务器"},
            {"VX_StartService()", "VX_CheckService()", "VX_CreateProject(p.vzp,{C}{A},d.bin,0,3)",
             "VX_GetResult(64)", "VX_GetChecksum()", "VX_LoadProject(p.vzp)", "VX_GetResult(64)",
             "VX_StartProject()", "VX_GetStatus(4096)", "VX_StopProject()", "VX_StopService()"},
            {}}),
    [](const testing::TestParamInfo<OneClickCase>& info) { return std::string(info.param.name); });

TEST_F(WorkflowCommandsTest, RepeatedStartTestRunsTwentyCycles)
{
    Workflow().m_strServerPath = kBrenlowFullFolder;
    // Without this the test would wait between its twenty starts.
    Workflow().m_nRepeatPauseMs = 0;
    RunCommand(WM_WORK_REPEATSTART);

    Lines expected;
    for (int cycle = 1; cycle <= 20; ++cycle)
    {
        // Four lines per cycle, 80 in all, with the cycle number counted from 1.
        expected.insert(expected.end(),
                        {"服务器反复启动测试第" + std::to_string(cycle) + "次",
                         "启动服务器同时连接和扫描编程器...", "启动服务器成功", "关闭服务器成功"});
    }
    EXPECT_EQ(m_capture.Lines(), expected);
    EXPECT_EQ(CallCount("VX_StartService()"), 20u);
}

// One message from the server with the result, the log lines and the additions it must lead to.
struct MessageCase
{
    const char* name;
    std::string type;
    std::string data;
    // Decides whether ShowLog messages are logged; the other types do not depend on it.
    bool serverLog;
    int result;
    Lines lines;
    std::int32_t total, pass, fail; // added to the sums
};

TEST_F(WorkflowCommandsTest, ServerMessagesAreLoggedAndSummedByType)
{
    // Types match in any letter case but must match as a whole, so YieldChanged is ignored. Text
    // that is not JSON gives -1 and no log line, while valid JSON is logged even when nothing can
    // be added. In the text case CurTotal is added, but CurPass after the bad CurFail is not.
    // 4294967296 is 2 to the power of 32 and does not fit in 32 bits.
    const MessageCase cases[] = {
        {"Yield",
         "YieldChange",
         "{\"CurTotal\":3,\"CurPass\":2,\"CurFail\":1}",
         false,
         0,
         {"[YieldChange]:{\"CurTotal\":3,\"CurPass\":2,\"CurFail\":1}"},
         3,
         2,
         1},
        {"LowerCaseType",
         "yieldchange",
         "{\"CurPass\":1}",
         false,
         0,
         {"[yieldchange]:{\"CurPass\":1}"},
         0,
         1,
         0},
        {"NotJson", "YieldChange", "CurPass=1", false, -1, {}, 0, 0, 0},
        {"JsonButNoObjectIsLoggedAndAddsNothing",
         "YieldChange",
         "[1]",
         false,
         0,
         {"[YieldChange]:[1]"},
         0,
         0,
         0},
        {"TextStopsTheAdditionsThere",
         "YieldChange",
         "{\"CurTotal\":1,\"CurFail\":\"x\",\"CurPass\":1}",
         false,
         0,
         {"[YieldChange]:{\"CurTotal\":1,\"CurFail\":\"x\",\"CurPass\":1}"},
         1,
         0,
         0},
        {"OutOfRangeAddsNothing",
         "YieldChange",
         "{\"CurTotal\":4294967296}",
         false,
         0,
         {"[YieldChange]:{\"CurTotal\":4294967296}"},
         0,
         0,
         0},
        {"StatusChange", "STATUSCHANGE", "\xD6\xD0", false, 0, {"[STATUSCHANGE]:中"}, 0, 0, 0},
        {"ShowLogWhileTicked", "showlog", "line", true, 0, {"[showlog]:line"}, 0, 0, 0},
        {"ShowLogWhileCleared", "ShowLog", "line", false, 0, {}, 0, 0, 0},
        {"OtherType", "YieldChanged", "{\"CurPass\":1}", true, 0, {}, 0, 0, 0},
    };
    for (const MessageCase& c : cases)
    {
        Workflow().m_bServerLogCallback = c.serverLog;
        // The sums start at different values other than zero, so replacing instead of adding
        // shows: the first case must give 10 + 3 = 13, while a replaced sum of 3 would count as
        // -7. Setting them again each time keeps the cases independent.
        Workflow().m_nCbTotal = 10;
        Workflow().m_nCbPass = 20;
        Workflow().m_nCbFail = 30;
        // The captured log grows over all cases, so only the part after this mark belongs to the
        // current one.
        const std::size_t before = m_capture.Lines().size();

        EXPECT_EQ(Workflow().HandleServerMessage(c.type.c_str(), c.data.c_str()), c.result)
            << c.name;

        const Lines all = m_capture.Lines();
        EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines)
            << c.name;
        EXPECT_EQ(Workflow().m_nCbTotal - 10, c.total) << c.name;
        EXPECT_EQ(Workflow().m_nCbPass - 20, c.pass) << c.name;
        EXPECT_EQ(Workflow().m_nCbFail - 30, c.fail) << c.name;
    }
}

TEST_F(WorkflowCommandsTest, CallbackFromTheLibraryReachesItsWorkflowOnly)
{
    Workflow().m_strServerPath = kBrenlowFullFolder;
    Workflow().m_bUseCallback = true;
    // Called directly, without a worker. With m_bUseCallback set, the start also registers the
    // handler that SendMessage uses below.
    ASSERT_EQ(Workflow().StartServer(), 0);

    EXPECT_EQ(m_full.SendMessage("YieldChange", "{\"CurPass\":1}"), 0);
    EXPECT_EQ(m_full.SendMessage("YieldChange", "{\"CurPass\":1}"), 0);
    // Two messages with CurPass 1 each add up to 2, so a repeated message counts again.
    EXPECT_EQ(Workflow().m_nCbPass, 2);

    // A null workflow or null texts are accepted with 0 and must be ignored, because this function
    // is called from the library with plain pointers.
    EXPECT_EQ(CMesWorkflow::OnServerMessage(nullptr, "StatusChange", "x"), 0);
    EXPECT_EQ(CMesWorkflow::OnServerMessage(&Workflow(), nullptr, nullptr), 0);
    const Lines lines = m_capture.Lines();
    // The two yield messages are still the last lines, so neither of the null calls logged
    // anything.
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{"[YieldChange]:{\"CurPass\":1}", "[YieldChange]:{\"CurPass\":1}"}));
}

} // namespace
