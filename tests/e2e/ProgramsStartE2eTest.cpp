#include "common/platform/PrivateProfile.h"
#include "corvane/app/CorvaneDlg.h"
#include "tessaly/app/AppSettings.h"
#include "tessaly/app/TessalyDlg.h"
#include "tessaly/res/TessalyIds.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/output/LogCapture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What a newcomer's first start does: a settings file that names the simulator
// built beside the programs, then the start buttons.
namespace
{

using Lines = std::vector<std::string>;

void Click(const QWidget& dlg, const QString& name)
{
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(name), Qt::LeftButton);
}

TEST(ProgramsStartE2eTest, TessalyStartsTheSimulatedServerOfItsSettings)
{
    QTemporaryDir dir;
    const std::string settingsPath = dir.filePath("TessalyCfg.ini").toStdString();
    AppSettings settings;
    settings.strServerPath = SIM_SERVER_DIR;
    ASSERT_EQ(settings.WriteSettings(settingsPath), 0);

    CScriptedPrompts prompts;
    CTessalyDlg dlg(nullptr, settingsPath);
    dlg.show();
    CLogCapture capture(dlg.Log());
    Click(dlg, QString::number(IDC_BUTTON_START_SERVER));
    EXPECT_EQ(capture.Lines(), (Lines{"启动服务器同时连接和扫描编程器...", "启动服务器成功"}));
    EXPECT_EQ(prompts.Count(), 0u);
    dlg.reject();
}

TEST(ProgramsStartE2eTest, CorvaneStartsAndStopsTwoSimulatedServers)
{
    QTemporaryDir dir;
    const std::string configPath = dir.filePath("DemoCfg.ini").toStdString();
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", SIM_SERVER, configPath));

    CScriptedPrompts prompts;
    CCorvaneDlg dlg(nullptr, configPath);
    dlg.show();
    // The dialog's own ports may be taken on a test machine; free ones behave alike.
    // This file also holds Tessaly's test, whose ids share names with Corvane's:
    // the fields and buttons come from each server's traits.
    const ServerTraits& server1 = Server1Traits();
    const ServerTraits& server2 = Server2Traits();
    for (const ServerTraits* traits : {&server1, &server2})
    {
        dlg.findChild<QLineEdit*>(QString::number(traits->idPort))
            ->setText(QString::number(CServerScript::FreePort()));
    }

    Click(dlg, QString::number(server1.idStartStop));
    Click(dlg, QString::number(server2.idStartStop));
    ASSERT_EQ(prompts.Texts(), (Lines{"服务器启动成功", "服务器启动成功"}));
    const qint64 pid1 = dlg.Server(1).Svc().ServerProcessId();
    const qint64 pid2 = dlg.Server(2).Svc().ServerProcessId();
    ASSERT_NE(pid1, 0);
    ASSERT_NE(pid2, 0);
    EXPECT_NE(pid1, pid2);

    // Set ORVANTA_SCREENSHOT_DIR to keep a picture of the window with both servers up.
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
    {
        EXPECT_TRUE(dlg.grab().save(QDir(folder).filePath("corvane-main.png")));
    }

    Click(dlg, QString::number(server1.idStartStop));
    Click(dlg, QString::number(server2.idStartStop));
    EXPECT_EQ(prompts.Texts(),
              (Lines{"服务器启动成功", "服务器启动成功", "服务器关闭成功", "服务器关闭成功"}));
    EXPECT_TRUE(CServerScript::ProcessEnded(pid1));
    EXPECT_TRUE(CServerScript::ProcessEnded(pid2));
}

} // namespace
