/*
 * Presses the step buttons and compares the log lines and the library calls that follow, with a
 * recording library standing in for the real one. Log lines and library calls pile up over a test,
 * so the checks either compare the whole sequence or remember its length before the press and look
 * only at what came later. A click returns when its step has finished, though events are still
 * handled meanwhile, which lets a timer watch the controls. Most steps need a filled task and a
 * started server first.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "tests/support/widgets/DoubleClick.h"

#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

// The step buttons: server start and stop, make, load, run, stop and programmer information.

namespace
{

// One press of a step button on a started server, with what it must log and call.
struct StepCase
{
    const char* name;
    int button;
    // Runs after the task is filled and before the server starts; an empty function means that the
    // case needs no preparation.
    std::function<void(TessalyDlgTest&)> setup;
    Lines lines; // after the server start
    // Calls that must be among those made by the step, in any order and beside others; an empty
    // list checks nothing. The log lines, by contrast, must match exactly.
    Lines calls; // after VX_StartService()
};

// The steps that the dialog waits for run off its thread: while they run the
// controls are disabled and their log lines already reach the log window.
TEST_F(TessalyDlgTest, StepButtonsKeepTheWindowAliveWhileTheyRun)
{
    FillTask();
    m_full.SetOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");
    Click(IDC_BUTTON_START_SERVER);
    m_capture.Lines();
    // Lines from the server start are already in the window, so only a higher count shows that the
    // make step has logged something.
    const std::size_t before = m_dlg.Log().LineCount();

    bool seenDisabledWithLine = false;
    // Fires only if events are handled while Click() is still waiting for the step, so a hit
    // proves that the window is alive.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         // All three must hold at the same moment: a new line seen after the
                         // controls came back would not show that the log is live during the step.
                         if (!Find(IDC_BUTTON_MAKE_PROJECT)->isEnabled() &&
                             !Find(IDC_BUTTON_ONE_CLICK)->isEnabled() &&
                             m_dlg.Log().LineCount() > before)
                         {
                             seenDisabledWithLine = true;
                         }
                     });
    probe.start(10);
    Click(IDC_BUTTON_MAKE_PROJECT);
    probe.stop();

    EXPECT_TRUE(seenDisabledWithLine);
    EXPECT_TRUE(Find(IDC_BUTTON_MAKE_PROJECT)->isEnabled());
    EXPECT_TRUE(Find(IDC_BUTTON_ONE_CLICK)->isEnabled());
    const Lines lines = m_capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "当前校验值: 0x1, 目标校验值: 0x0");
}

TEST_F(TessalyDlgTest, StepButtonsRunTheirStep)
{
    const StepCase cases[] = {
        {"make",
         IDC_BUTTON_MAKE_PROJECT,
         {},
         {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功",
          "当前校验值: 0x1, 目标校验值: 0x0"},
         {"VX_CheckService()"}},
        {"load", IDC_BUTTON_LOAD_PROJECT, {}, {"加载工程...", "加载工程成功"}, {}},
        {"load directly",
         IDC_BUTTON_LOAD_PROJECT,
         [](TessalyDlgTest& t) { t.Click(IDC_CHECK_LOAD_DIRECT); },
         {"直接加载工程...", "加载工程成功"},
         {}},
        {"programmer information off",
         IDC_BUTTON_GET_PROGRAMMER_INFO,
         [](TessalyDlgTest& t) { t.m_prompts.Accept(); },
         {},
         {}},
        {"programmer information",
         IDC_BUTTON_GET_PROGRAMMER_INFO,
         [](TessalyDlgTest& t) { t.SetChecked(IDC_CHECK_PROGRAMMER_INFO, true); },
         {"获取编程器信息..."},
         {"VX_GetProgrammerInfo(4096)"}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one library double, so its recorded state is cleared and the outputs are
        // set again for each of them.
        m_full.Reset();
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x1");
        FillTask();
        if (c.setup)
        {
            c.setup(*this);
        }
        Click(IDC_BUTTON_START_SERVER);
        const std::size_t before = m_capture.Lines().size();
        const Lines callsBefore = m_full.Calls();

        Click(c.button);

        Lines lines = m_capture.Lines();
        // Cuts off what earlier cases and this server start logged, leaving the lines of the
        // pressed button.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(lines, c.lines);
        const Lines calls = m_full.Calls();
        for (const std::string& call : c.calls)
        {
            // The search begins behind the calls made up to the server start, so an equal call
            // from before the press cannot satisfy it.
            EXPECT_NE(std::find(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore.size()),
                                calls.end(), call),
                      calls.end())
                << call;
        }
        // With the option off the step logs nothing and tells the operator to enable it; the setup
        // queued the answer to that message.
        if (std::string(c.name) == "programmer information off")
        {
            EXPECT_EQ(m_prompts.Texts().back(), "先使能编程器信息获取");
        }
        // The dialog is shared as well: a box left checked would change the next case, and a setup
        // that clicks the box would switch it off instead of on.
        SetChecked(IDC_CHECK_LOAD_DIRECT, false);
        SetChecked(IDC_CHECK_PROGRAMMER_INFO, false);
        Click(IDC_BUTTON_STOP_SERVER);
    }
    // The load step saves the settings, the make step does not need to.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

TEST_F(TessalyDlgTest, RepeatedStartTestRunsWithTheWindowAlive)
{
    FillTask();
    // Shortens the pause between the rounds so that twenty of them finish quickly.
    m_dlg.Workflow().m_nRepeatPauseMs = 1;
    Find<QAbstractButton>(IDC_BUTTON_REPEAT_START_TEST)->click();

    const Lines lines = m_capture.Lines();
    // Each of the twenty rounds starts the server and stops it again, so the stop lines and the
    // start calls must agree in number.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "关闭服务器成功"), 20);
    EXPECT_EQ(lines.front(), "服务器反复启动测试第1次");
    EXPECT_EQ(CallCount("VX_StartService()"), 20u);
}

// Start and stop task: the run uses m_task as held; stop waits for the worker.
TEST_F(TessalyDlgTest, StopTaskEndsARunningTask)
{
    HoldWorkerInARun();
    Click(IDC_BUTTON_STOP_TASK);
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_StopProject()"), 1u);
    EXPECT_TRUE(Find(IDC_BUTTON_ONE_CLICK)->isEnabled());
    EXPECT_TRUE(m_dlg.isVisible());
}

// The second click of a double click on a step button is no second command: the
// server starts once, and is not stopped and started again.
TEST_F(TessalyDlgTest, ADoubleClickRunsAStepButtonOnce)
{
    FillTask();
    DoubleClick(Find(IDC_BUTTON_START_SERVER));
    // A second command would show here, because starting a running server first stops it: the list
    // would go on with VX_StopService() and another start.
    EXPECT_EQ(m_full.Calls(), Lines{"VX_StartService()"});

    DoubleClick(Find(IDC_BUTTON_STOP_SERVER));
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
}

// The library call and the first log line expected for each state of the check box for working
// without a programmer.
struct StartButtonCase
{
    bool noProgrammer;
    const char* call;
    const char* firstLine;
};

// The start button reads the controls first: the edit and the check boxes.
TEST_F(TessalyDlgTest, StartButtonStartsTheServerOfTheEdit)
{
    const StartButtonCase cases[] = {
        {false, "VX_StartService()", "启动服务器同时连接和扫描编程器..."},
        {true, "VX_StartServiceSimple()", "启动服务器..."},
    };
    Find<QLineEdit>(IDC_EDIT_SERVER_PATH)->setText(QString::fromStdString(kBrenlowFullFolder));
    Find<QCheckBox>(IDC_CHECK_USE_CALLBACK)->setChecked(true);
    Lines expectedLines;
    Lines expectedCalls;
    for (const StartButtonCase& c : cases)
    {
        Find<QCheckBox>(IDC_CHECK_NO_PROGRAMMER)->setChecked(c.noProgrammer);
        Click(IDC_BUTTON_START_SERVER);
        expectedLines.insert(expectedLines.end(), {c.firstLine, "启动服务器成功",
                                                   "设置消息回调函数...", "设置消息回调函数 成功"});
        // The second case finds the server of the first still running, and the start button stops
        // it without a log line. The calls add up to 2 + 1 + 2 = 5, the lines to 4 + 4 = 8.
        if (!expectedCalls.empty())
        {
            expectedCalls.push_back("VX_StopService()");
        }
        expectedCalls.insert(expectedCalls.end(), {c.call, "VX_SetMsgHandle(proc,user)"});
    }
    EXPECT_EQ(m_capture.Lines(), expectedLines);
    EXPECT_EQ(m_full.Calls(), expectedCalls);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(TessalyDlgTest, StopButtonLogsTheOutcome)
{
    // No server is running yet, so this first stop must log a failure; the same button succeeds at
    // the end.
    Click(IDC_BUTTON_STOP_SERVER);
    Find<QLineEdit>(IDC_EDIT_SERVER_PATH)->setText(QString::fromStdString(kBrenlowFullFolder));
    Click(IDC_BUTTON_START_SERVER);
    Click(IDC_BUTTON_STOP_SERVER);

    EXPECT_EQ(m_capture.Lines(), (Lines{"关闭服务器失败", "启动服务器同时连接和扫描编程器...",
                                        "启动服务器成功", "关闭服务器成功"}));
}

} // namespace
