#include "corvane/app/CorvaneDlg.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/sites/DlgSite.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/output/LogCapture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

// Corvane's first server run through its steps against a simulated server that
// misbehaves in one way at a time: the operator is told, nothing hangs past the
// call bound and no server process is left behind.
namespace
{

constexpr int kWaitMs = 20000;

// How far the steps go before the fault shows.
enum class Stage
{
    Load,
    Init,
    Job,
};

struct ServerFault
{
    const char* name;
    const char* faults; // the scenario's "Faults" member
    Stage stage;
    std::string prompt;  // a box that must have been shown, empty for none
    std::string logLine; // a line the log window must show, empty for none
    bool serverEnds;     // the server program ends by itself
    int loaded;          // the project flag once the load step ran
};

const ServerFault kServerFaults[] = {
    {"ExitInTheMiddleOfAJob", R"({"DoJob": {"ExitMidJob": true}})", Stage::Job,
     "执行GetProjectInfo出现错误", "", true, 1},
    {"ConnectionClosedInsteadOfTheAnswer", R"({"DoJob": {"DropConnection": true}})", Stage::Job,
     "命令执行失败", "", true, 1},
    {"AnswerLaterThanTheCallBound", R"({"DoJob": {"DelayMs": 30000}})", Stage::Job, "命令执行失败",
     "", true, 1},
    {"LoadResultEventCut", R"({"LoadProject": {"Malformed": "Truncated"}})", Stage::Load, "",
     "服务器1：事件“SetLoadResult”的数据在读完之前就结束了，事件已丢弃。", false, 0},
    {"InitResultEventCut", R"({"InitSiteEnv": {"Malformed": "Truncated"}})", Stage::Init, "",
     "服务器1：事件“SetInitResult”的数据在读完之前就结束了，事件已丢弃。", false, 1},
    {"InitResultEventWithACountFarTooLarge", R"({"InitSiteEnv": {"Malformed": "WrongType"}})",
     Stage::Init, "", "服务器1：事件“SetInitResult”的数据在读完之前就结束了，事件已丢弃。", false,
     1},
    {"LoadResultUnderAnUnknownName",
     R"({"LoadProject": {"event_names": {"SetLoadResult": "SetLoadOutcome"}}})", Stage::Load, "",
     "", false, 0},
    {"LoadResultWithoutData", R"({"LoadProject": {"empty_data": ["SetLoadResult"]}})", Stage::Load,
     "", "服务器1：事件“SetLoadResult”的数据在读完之前就结束了，事件已丢弃。", false, 0},
};

class FaultCorvaneE2eTest : public testing::TestWithParam<ServerFault>
{
protected:
    void Click(const QWidget& parent, int id)
    {
        auto* button = parent.findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void Type(int id, const std::string& text)
    {
        m_dlg.findChild<QLineEdit*>(QString::number(id))->setText(QString::fromStdString(text));
    }

    // Server 1 started as the simulator with `faults`, through a starter that
    // gives it this test's scenario.
    void StartServer(const std::string& faults)
    {
        const std::string folder = m_dir.path().toStdString();
        std::ofstream(folder + "/orvanta-sim.json")
            << R"({"SiteCount": 1, "CycleTimeMs": 50, "Faults": )" << faults << "}";
        const std::string starter = folder + "/orvanta-sim" + CServerScript::kStarterSuffix;
        CServerScript::WriteStarter(starter, CServerScript::Quoted(SIM_SERVER) +
                                                 " --scenario-dir " +
                                                 CServerScript::Quoted(folder));
        Type(IDC_EDIT_SERVER_PATH, starter);
        Type(IDC_EDIT_PORT_1, std::to_string(CServerScript::FreePort()));
        Type(IDC_EDIT_PROJECT_PATH_1, EXAMPLES_DIR "/demo.vzp");
        m_dlg.Server(1).Svc().SetTimeouts({.callMs = 1000, .connectMs = 10000, .stopMs = 2000});
        Click(m_dlg, IDC_BUTTON_START_SERVER_1);
    }

    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < m_dlg.Log().LineCount(); ++i)
        {
            lines.push_back(m_dlg.Log().Line(i));
        }
        return lines;
    }

    bool PromptShown(const std::string& text)
    {
        return QTest::qWaitFor(
            [&]
            {
                const std::vector<std::string> texts = m_prompts.Texts();
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            },
            kWaitMs);
    }

    QTemporaryDir m_dir;
    CScriptedPrompts m_prompts;
    CCorvaneDlg m_dlg{nullptr, m_dir.filePath("DemoCfg.ini").toStdString()};
};

TEST_P(FaultCorvaneE2eTest, TellsTheOperatorAndLeavesNoServerBehind)
{
    const ServerFault& c = GetParam();
    m_dlg.show();
    StartServer(c.faults);
    CServerPanel& server = m_dlg.Server(1);
    ASSERT_EQ(server.m_bStarted, 1) << testing::PrintToString(m_prompts.Texts());
    const qint64 pid = server.Svc().ServerProcessId();
    ASSERT_NE(pid, 0);

    Click(m_dlg, IDC_BUTTON_CONNECT_1);
    ASSERT_EQ(server.m_sites.size(), 1u);
    Click(m_dlg, IDC_BUTTON_LOAD_PROJECT_1);
    if (c.stage == Stage::Load)
    {
        // The events of the load come before the return of the next call.
        Click(m_dlg, IDC_BUTTON_CONNECT_1);
    }
    else
    {
        ASSERT_TRUE(PromptShown("工程加载成功")) << testing::PrintToString(m_prompts.Texts());
        Click(m_dlg, IDC_BUTTON_INIT_SITE_ENV_1);
    }
    if (c.stage == Stage::Job)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.m_sites.front().EnvReady == 1; }, kWaitMs));
        Click(*server.m_sites.front().Panel, IDC_BUTTON_SITE_DO_JOB);
        if (c.serverEnds)
        {
            EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid, kWaitMs));
        }
        Click(m_dlg, IDC_BUTTON_GET_PROJECT_INFO);
    }

    if (!c.prompt.empty())
    {
        EXPECT_TRUE(PromptShown(c.prompt)) << testing::PrintToString(m_prompts.Texts());
    }
    if (!c.logLine.empty())
    {
        EXPECT_TRUE(WaitForLogLine(m_dlg.Log(), c.logLine, kWaitMs))
            << testing::PrintToString(LogLines()) << testing::PrintToString(m_prompts.Texts());
    }
    EXPECT_EQ(server.m_bProjectLoaded, c.loaded);
    EXPECT_EQ(CServerScript::ProcessEnded(pid), c.serverEnds);

    m_dlg.reject();
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(, FaultCorvaneE2eTest, testing::ValuesIn(kServerFaults),
                         [](const testing::TestParamInfo<ServerFault>& info)
                         { return std::string(info.param.name); });

// A program that started the simulated server through the control and is then
// killed outright: the server does not outlive it.
TEST(FaultCorvaneKilled, TheServerEndsWithTheProgramThatStartedIt)
{
    QProcess owner;
    owner.start(SERVER_OWNER_PATH, {SIM_SERVER, QString::number(CServerScript::FreePort())});
    ASSERT_TRUE(owner.waitForReadyRead(kWaitMs));
    const qint64 pid = owner.readLine().trimmed().toLongLong();
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(CServerScript::ProcessEnded(pid));
    owner.kill();
    ASSERT_TRUE(owner.waitForFinished(kWaitMs));
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid, kWaitMs));
}

} // namespace
