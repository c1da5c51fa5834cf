#include "common/log/DlgLog.h"
#include "common/platform/DialogBuilder.h"
#include "common/platform/PrivateProfile.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"
#include "corvane/res/CorvaneTemplates.h"
#include "tests/corvane/app/DialogFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/prompts/ScriptedPrompts.h"
#include "tests/support/scripted_server/ServerScript.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

TEST_F(CorvaneDlgTest, IsTitledCorvaneAndOwnsAHiddenLogWindow)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    EXPECT_EQ(dlg.windowTitle(), "Corvane");
    ASSERT_NE(dlg.Log().Window(), nullptr);
    EXPECT_FALSE(dlg.Log().IsWindowVisible());
    EXPECT_EQ(dlg.Log().Window()->windowTitle(), "日志输出窗口");
    const CDialogUnits units(TemplateFont(CorvaneLogTemplate()));
    EXPECT_EQ(dlg.Log().Window()->size(), QSize(units.ToPixelsX(344), units.ToPixelsY(142)));
}

TEST_F(CorvaneDlgTest, LevelByteIsCarriedButNotShown)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    CLogCapture capture(dlg.Log());
    PostLogLine(&dlg.Log(), 0, "站点 1 输出");
    PostLogLine(&dlg.Log(), 7, "站点 1 输出");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>({"站点 1 输出", "站点 1 输出"}));
}

TEST_F(CorvaneDlgTest, StartsWithTheSettingsServerPathAndTheFixedPorts)
{
    struct Case
    {
        const char* name;
        const char* serverPath; // null: no settings file
    };
    const Case cases[] = {
        {"no settings file", nullptr},
        {"a path with Chinese characters", "/opt/编程服务器/orvanta-sim"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(ConfigPath().c_str());
        if (c.serverPath != nullptr)
        {
            ASSERT_TRUE(WriteProfileString("Config", "ServerPath", c.serverPath, ConfigPath()));
        }
        CCorvaneDlg dlg(nullptr, ConfigPath());
        EXPECT_EQ(Find<QLineEdit>(dlg, "1000")->text().toStdString(),
                  c.serverPath ? c.serverPath : "");
        EXPECT_EQ(Find<QLineEdit>(dlg, "1049")->text(), "60000");
        EXPECT_EQ(Find<QLineEdit>(dlg, "1050")->text(), "60005");
        EXPECT_EQ(Find<QAbstractButton>(dlg, "1002")->text(), "启动服务器");
        EXPECT_EQ(Find<QAbstractButton>(dlg, "1005")->text(), "启动服务器");
        EXPECT_FALSE(Find<QCheckBox>(dlg, "1056")->isChecked());
    }
}

TEST_F(CorvaneDlgTest, BindsBothServiceControlsToTheirHiddenControls)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    EXPECT_EQ(dlg.Server(1).Svc().GetDlgCtrlID(), 1003);
    EXPECT_EQ(dlg.Server(2).Svc().GetDlgCtrlID(), 1016);
    for (const char* id : {"1003", "1016"})
    {
        const QWidget* control = Find(dlg, id);
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->isVisible()) << id;
    }
}

TEST_F(CorvaneDlgTest, StartsAndStopsBothServersWithTheirPortsAndDemoModes)
{
    const CServerScript script("");
    const quint16 port1 = CServerScript::FreePort();
    const quint16 port2 = CServerScript::FreePort();
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    CLogCapture capture(dlg.Log());
    Type(dlg, "1000", script.Program());
    Type(dlg, "1049", std::to_string(port1));
    Type(dlg, "1050", std::to_string(port2));
    Find<QCheckBox>(dlg, "1057")->setChecked(true);

    Click(dlg, "1002");
    Click(dlg, "1005");
    EXPECT_EQ(Find<QAbstractButton>(dlg, "1002")->text(), "关闭服务器");
    EXPECT_EQ(Find<QAbstractButton>(dlg, "1005")->text(), "关闭服务器");
    EXPECT_EQ(dlg.Server(1).m_bStarted, 1);
    EXPECT_EQ(dlg.Server(2).m_bStarted, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.StartedPid(port2, 1) != 0; }, 5000));
    const qint64 pid1 = script.StartedPid(port1, 0);
    const qint64 pid2 = script.StartedPid(port2, 1);
    ASSERT_NE(pid1, 0);
    EXPECT_EQ(pid1, dlg.Server(1).Svc().ServerProcessId());
    EXPECT_EQ(pid2, dlg.Server(2).Svc().ServerProcessId());

    Click(dlg, "1002");
    EXPECT_EQ(Find<QAbstractButton>(dlg, "1002")->text(), "启动服务器");
    EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
    EXPECT_TRUE(CServerScript::ProcessEnded(pid1));
    EXPECT_FALSE(CServerScript::ProcessEnded(pid2));

    EXPECT_TRUE(capture.Lines().empty()) << "starting and stopping only show their messages";

    // Closing stops the started server without a message.
    dlg.reject();
    EXPECT_TRUE(CServerScript::ProcessEnded(pid2));
    ExpectMessageBoxes(m_prompts, {"服务器启动成功", "服务器启动成功", "服务器关闭成功"}, &dlg);
}

TEST_F(CorvaneDlgTest, AFailedStartShowsWhyAndLeavesTheServerStopped)
{
    const CServerScript exitsAtOnce("startup exit 1\n");
    struct Case
    {
        const char* name;
        std::string path;
        const char* box;
        std::size_t logLines; // the reason, when the start was tried
    };
    const Case cases[] = {
        {"no server path", "", "请先选择Orvanta的路径", 0},
        {"a program that exits at once", exitsAtOnce.Program(), "服务器启动失败", 1},
        {"a missing program", m_dir.path().toStdString() + "/missing", "服务器启动失败", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        CCorvaneDlg dlg(nullptr, ConfigPath());
        CLogCapture capture(dlg.Log());
        Type(dlg, "1000", c.path);
        Type(dlg, "1049", std::to_string(CServerScript::FreePort()));
        Click(dlg, "1002");
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Texts()[0], c.box);
        EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
        EXPECT_EQ(Find<QAbstractButton>(dlg, "1002")->text(), "启动服务器");
        const std::vector<std::string> lines = capture.Lines();
        ASSERT_EQ(lines.size(), c.logLines);
        if (c.logLines > 0)
        {
            EXPECT_NE(lines[0].find("服务器1启动失败"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
        }
    }
}

// The payload buffer's error texts go to a WriteLog that shows nothing.
TEST_F(CorvaneDlgTest, PayloadErrorsAreNotShownInTheLogWindow)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    CLogCapture capture(dlg.Log());
    CSerial reply;
    std::uint32_t value = 0;
    EXPECT_THROW(reply >> value, CVXException);
    EXPECT_TRUE(capture.Lines().empty());
}

} // namespace
