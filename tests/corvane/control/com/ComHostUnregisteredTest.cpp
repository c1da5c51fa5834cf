// Corvane on a PC where no service control is registered.

#include "corvane/app/CorvaneDlg.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/res/CorvaneIds.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using testing::HasSubstr;

constexpr const char* kNotRegistered =
    "服务控件{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}没有注册：请安装服务器程序，或在没有服务器"
    "的机器上注册模拟器的控件。";

TEST(ComHostUnregisteredTest, EveryCallFailsWithTheReasonReportedOnce)
{
    CVxsvc svc;
    std::vector<std::string> reports;
    svc.SetFailureReport([&reports](const std::string& text) { reports.push_back(text); });
    CVxsvcDriver driver(svc);
    // The driver would give -99 for a failed invoke, so -1 also shows that the invoke itself
    // succeeded and carried a result.
    EXPECT_EQ(driver.Start("orvanta-sim.exe", 60000, 0), -1);
    EXPECT_EQ(svc.LastStartError(), kNotRegistered);
    // The driver empties this vector, so the check below means that no byte array came back.
    std::vector<std::uint8_t> reply{0xEE};
    EXPECT_EQ(driver.Command("SiteScanAndConnect", nullptr, &reply), -1);
    EXPECT_TRUE(reply.empty());
    EXPECT_FALSE(svc.IsConnected());
    // Two calls have failed by now, yet the reason is reported a single time.
    EXPECT_EQ(reports, std::vector<std::string>{kNotRegistered});
}

// The operator reads it in the log as soon as the window opens, and again with the
// start that fails.
TEST(ComHostUnregisteredTest, TheDialogSaysSoInTheLogAndAtTheStart)
{
    // Declared before the dialog, so the folder of its settings file is removed only after the
    // dialog is gone.
    QTemporaryDir dir;
    CScriptedPrompts prompts;
    CCorvaneDlg dlg(nullptr, dir.filePath("DemoCfg.ini").toStdString());
    CLogCapture capture(dlg.Log());
    dlg.show();
    // Widgets are found by object name, which is the resource id written in decimal.
    dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_SERVER_PATH))->setText("orvanta-sim.exe");
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(IDC_BUTTON_START_SERVER_1)),
                      Qt::LeftButton);
    // mouseClick delivers its events before it returns, so the outcome can be checked without
    // waiting.
    EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
    const std::vector<std::string> lines = capture.Lines();
    // One line for each of the two servers, then the failed start; other lines may stand between,
    // hence the last is taken from the back.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr(std::string("服务器1：") + kNotRegistered));
    EXPECT_THAT(lines[1], HasSubstr(std::string("服务器2：") + kNotRegistered));
    EXPECT_THAT(lines.back(), HasSubstr(std::string("服务器1：启动失败")));
    EXPECT_THAT(lines.back(), HasSubstr(kNotRegistered));
    dlg.reject();
}

} // namespace
