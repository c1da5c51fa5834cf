/*
 * Drives the real main dialog through its buttons and fields while two server processes run side
 * by side, then checks flags, result fields, log lines and prompts. Each step builds on the state
 * left by the one before, so the test waits for that state: sites after connecting, a loaded
 * project before initialising, and EnvReady at 1 before DoJob. Both servers are clicked before
 * each shared wait, so their work can overlap.
 */
#include "corvane/app/CorvaneDlg.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/sites/DlgSite.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/output/LogCapture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A whole job on a simulated site of each of two servers, as an operator runs
// it: start, connect, load the example project, initialise, DoJob, then a unique
// ID and a margin test.
namespace
{

constexpr int kWaitMs = 20000;

// Widgets are found by object name, the control ID in decimal. Both site panels use the same IDs,
// so a site's button has to be looked up from its own panel. A missing button fails the test, but
// ASSERT_NE leaves only this function and the caller goes on.
void Click(const QWidget& parent, int id)
{
    auto* button = parent.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(const QWidget& dlg, int id, const std::string& text)
{
    dlg.findChild<QLineEdit*>(QString::number(id))->setText(QString::fromStdString(text));
}

bool LogHas(CDlgLog& log, const std::string& line)
{
    return WaitForLogLine(log, line, kWaitMs);
}

std::size_t Count(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

TEST(CorvaneE2eTest, RunsAJobOnASiteOfEachOfTwoSimulatedServers)
{
    // Declared before the dialog because locals are destroyed in reverse order: the prompts and
    // the settings folder outlive it.
    CScriptedPrompts prompts;
    QTemporaryDir dir;
    CCorvaneDlg dlg(nullptr, dir.filePath("DemoCfg.ini").toStdString());
    dlg.show();
    Type(dlg, IDC_EDIT_SERVER_PATH, SIM_SERVER);
    Type(dlg, IDC_EDIT_PORT_1, std::to_string(CServerScript::FreePort()));
    Type(dlg, IDC_EDIT_PORT_2, std::to_string(CServerScript::FreePort()));
    Type(dlg, IDC_EDIT_PROJECT_PATH_1, std::string(EXAMPLES_DIR) + "/demo.vzp");
    Type(dlg, IDC_EDIT_PROJECT_PATH_2, std::string(EXAMPLES_DIR) + "/demo.vzp");
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    Click(dlg, IDC_BUTTON_START_SERVER_2);
    ASSERT_EQ(dlg.Server(1).m_bStarted, 1) << prompts.Texts().back();
    ASSERT_EQ(dlg.Server(2).m_bStarted, 1) << prompts.Texts().back();

    Click(dlg, IDC_BUTTON_CONNECT_1);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    ASSERT_FALSE(dlg.Server(1).m_sites.empty());
    ASSERT_FALSE(dlg.Server(2).m_sites.empty());

    Click(dlg, IDC_BUTTON_LOAD_PROJECT_1);
    Click(dlg, IDC_BUTTON_LOAD_PROJECT_2);
    // qWaitFor keeps the event loop running while it polls, so this thread can still handle events
    // during the wait.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dlg.Server(1).m_bProjectLoaded == 1 && dlg.Server(2).m_bProjectLoaded == 1; },
        kWaitMs));

    Click(dlg, IDC_BUTTON_INIT_SITE_ENV_1);
    Click(dlg, IDC_BUTTON_INIT_SITE_ENV_2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            return dlg.Server(1).m_sites.front().EnvReady == 1 &&
                   dlg.Server(2).m_sites.front().EnvReady == 1;
        },
        kWaitMs));

    CDlgSite* site1 = dlg.Server(1).m_sites.front().Panel;
    CDlgSite* site2 = dlg.Server(2).m_sites.front().Panel;
    Click(*site1, IDC_BUTTON_SITE_DO_JOB);
    Click(*site2, IDC_BUTTON_SITE_DO_JOB);
    for (CDlgSite* site : {site1, site2})
    {
        auto* result = qobject_cast<QLineEdit*>(site->Control(IDC_EDIT_SITE_RESULT));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !result->text().isEmpty(); }, kWaitMs));
        EXPECT_EQ(result->text().size(), 8) << result->text().toStdString();
    }

    Click(*site1, IDC_BUTTON_GET_UNIQUE_ID);
    EXPECT_TRUE(LogHas(dlg.Log(), "服务器1：==============各个座子UID信息结束=============="));
    Click(*site1, IDC_BUTTON_CUSTOM_COMMAND);
    EXPECT_TRUE(
        LogHas(dlg.Log(), "服务器1：==============Margin Test 信息结束====================="));

    const std::vector<std::string> texts = prompts.Texts();
    // Only an exact match counts, so 2 means one success box per server.
    EXPECT_EQ(Count(texts, "工程加载成功"), 2u);
    EXPECT_EQ(Count(texts, "所有站点初始工作环境成功"), 2u);

    // Read while the servers still run: the checks after reject() need the IDs to see that closing
    // the dialog ended both processes.
    const qint64 pid1 = dlg.Server(1).Svc().ServerProcessId();
    const qint64 pid2 = dlg.Server(2).Svc().ServerProcessId();
    dlg.reject();
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid1));
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid2));
}

} // namespace
