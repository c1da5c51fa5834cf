/*
 * Drives the main dialog through its widgets and checks what the user and the two server processes
 * get to see. The tests build a CCorvaneDlg on the settings file at ConfigPath, type into fields
 * and click buttons by control ID, then read back the fields, prompts, log lines and stored
 * settings. Scripted prompts stand in for message boxes and file pickers, and scripted programs
 * run as separate server processes whose recorded calls and process IDs show what was started or
 * stopped. The dialog reads its settings while it is constructed, so a test that needs them writes
 * the file first.
 */
#include "common/log/DlgLog.h"
#include "common/platform/PrivateProfile.h"
#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/NativePath.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"
#include "corvane/res/CorvaneTemplates.h"
#include "tests/corvane/app/DialogFixture.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"
#include "tests/support/widgets/ShownWindows.h"

#include "common/platform/Cp936Codec.h"
#include "corvane/sites/DlgSite.h"
#include "corvane/sites/SiteMessages.h"
#include "tests/support/widgets/DialogLayout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    // The template gives the size in dialog units, which depend on the font, so the expected
    // pixels are worked out from the template's font and not written as fixed numbers.
    const CDialogUnits units(TemplateFont(CorvaneLogTemplate()));
    EXPECT_EQ(dlg.Log().Window()->size(), QSize(units.ToPixelsX(344), units.ToPixelsY(142)));
}

// Two lines that differ in nothing but the level, 0 and 7, must come out as the same text.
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
        // The cases share one settings file, so it is removed before each case to keep an earlier
        // path from leaking in.
        std::remove(ConfigPath().c_str());
        if (c.serverPath != nullptr)
        {
            ASSERT_TRUE(WriteProfileString("Config", "ServerPath", c.serverPath, ConfigPath()));
        }
        CCorvaneDlg dlg(nullptr, ConfigPath());
        // The field shows the path in the system's form, whatever form the file holds.
        EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_SERVER_PATH)->text().toStdString(),
                  NativePath(c.serverPath ? c.serverPath : ""));
        for (const int id : {IDC_EDIT_PROJECT_PATH_1, IDC_EDIT_PROJECT_PATH_2, IDC_EDIT_SITES_1,
                             IDC_EDIT_SITES_2, IDC_EDIT_SNC_PATH})
        {
            EXPECT_TRUE(Find<QLineEdit>(dlg, id)->text().isEmpty()) << id;
        }
        EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_PORT_1)->text(), "60000");
        EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_PORT_2)->text(), "60005");
        EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_1)->text(), "启动服务器");
        EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_2)->text(), "启动服务器");
        EXPECT_FALSE(Find<QCheckBox>(dlg, IDC_CHECK_DEMO_1)->isChecked());
    }
}

TEST_F(CorvaneDlgTest, BindsBothServiceControlsToTheirHiddenControls)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    // The dialog is shown first because children of a hidden window count as invisible too, and
    // the check below would then prove nothing.
    dlg.show();
    EXPECT_EQ(dlg.Server(1).Svc().GetDlgCtrlID(), IDC_SVC_1);
    EXPECT_EQ(dlg.Server(2).Svc().GetDlgCtrlID(), IDC_SVC_2);
    for (const int id : {IDC_SVC_1, IDC_SVC_2})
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
    Type(dlg, IDC_EDIT_SERVER_PATH, script.Program());
    Type(dlg, IDC_EDIT_PORT_1, std::to_string(port1));
    Type(dlg, IDC_EDIT_PORT_2, std::to_string(port2));
    // Demo mode is set for server 2 alone, so the two start records must differ: 0 for server 1
    // and 1 for server 2.
    Find<QCheckBox>(dlg, IDC_CHECK_DEMO_2)->setChecked(true);

    Click(dlg, IDC_BUTTON_START_SERVER_1);
    Click(dlg, IDC_BUTTON_START_SERVER_2);
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_1)->text(), "关闭服务器");
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_2)->text(), "关闭服务器");
    EXPECT_EQ(dlg.Server(1).m_bStarted, 1);
    EXPECT_EQ(dlg.Server(2).m_bStarted, 1);
    // The scripted server is a process of its own, so its start record can appear after the click
    // has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.StartedPid(port2, 1) != 0; }, 5000));
    const qint64 pid1 = script.StartedPid(port1, 0);
    const qint64 pid2 = script.StartedPid(port2, 1);
    ASSERT_NE(pid1, 0);
    EXPECT_EQ(pid1, dlg.Server(1).Svc().ServerProcessId());
    EXPECT_EQ(pid2, dlg.Server(2).Svc().ServerProcessId());

    // The same button starts and stops, depending on the server's state. Stopping server 1 must
    // leave the process of server 2 running.
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_1)->text(), "启动服务器");
    EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
    EXPECT_TRUE(CServerScript::ProcessEnded(pid1));
    EXPECT_FALSE(CServerScript::ProcessEnded(pid2));

    EXPECT_TRUE(capture.Lines().empty()) << "starting and stopping only show their messages";

    // Closing stops the started server without a message.
    dlg.reject();
    EXPECT_TRUE(CServerScript::ProcessEnded(pid2));
    // Two starts and one stop by button make three boxes. A fourth would mean that closing the
    // dialog had announced its own stop.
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
    // An empty path is turned down before any start is tried, so it leaves no log line. The other
    // two fail during the start and log one line with the reason.
    const Case cases[] = {
        {"no server path", "", "请先选择Orvanta的路径", 0},
        {"a program that exits at once", exitsAtOnce.Program(), "服务器启动失败", 1},
        {"a missing program", m_dir.path().toStdString() + "/missing", "服务器启动失败", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has prompts of its own, so the count of one and the first text belong to that
        // case alone.
        CScriptedPrompts prompts;
        CCorvaneDlg dlg(nullptr, ConfigPath());
        CLogCapture capture(dlg.Log());
        Type(dlg, IDC_EDIT_SERVER_PATH, c.path);
        Type(dlg, IDC_EDIT_PORT_1, std::to_string(CServerScript::FreePort()));
        Click(dlg, IDC_BUTTON_START_SERVER_1);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Texts()[0], c.box);
        EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
        EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_1)->text(), "启动服务器");
        const std::vector<std::string> lines = capture.Lines();
        ASSERT_EQ(lines.size(), c.logLines);
        if (c.logLines > 0)
        {
            // The line must name both the server and the program path, so that a failure can be
            // told apart when two servers are in use.
            EXPECT_NE(lines[0].find("服务器1：启动失败"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(NativePath(c.path)), std::string::npos) << lines[0];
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
    // The buffer is empty, so reading a 32-bit value from it runs past the end and throws.
    EXPECT_THROW(reply >> value, CVXException);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(CorvaneDlgTest, SettingsFillTheFieldsAndEveryWriteStoresAllFive)
{
    const std::pair<const char*, const char*> stored[] = {
        {"ServerPath", "/opt/服务器/orvanta-sim"},
        {"Svc1ProjPath", "/p/一.vzp"},
        {"Svc1SitesToConnect", "S1|S2|"},
        {"Svc2ProjPath", "/p/二.vzp"},
        {"Svc2SitesToConnect", "B1|"},
    };
    for (const auto& [key, value] : stored)
    {
        ASSERT_TRUE(WriteProfileString("Config", key, value, ConfigPath()));
    }
    CCorvaneDlg dlg(nullptr, ConfigPath());
    // The paths in the system's form, as read from the file.
    const std::pair<int, std::string> fields[] = {
        {IDC_EDIT_SERVER_PATH, NativePath("/opt/服务器/orvanta-sim")},
        {IDC_EDIT_PROJECT_PATH_1, NativePath("/p/一.vzp")},
        {IDC_EDIT_SITES_1, "S1|S2|"},
        {IDC_EDIT_PROJECT_PATH_2, NativePath("/p/二.vzp")},
        {IDC_EDIT_SITES_2, "B1|"},
        {IDC_EDIT_PORT_1, "60000"},
        {IDC_EDIT_PORT_2, "60005"},
        {IDC_EDIT_SNC_PATH, ""},
    };
    for (const auto& [id, text] : fields)
    {
        EXPECT_EQ(Find<QLineEdit>(dlg, id)->text().toStdString(), text) << id;
    }

    // A typed path is used but not stored; a browse stores every key as it stands.
    std::remove(ConfigPath().c_str());
    Type(dlg, IDC_EDIT_PROJECT_PATH_1, "/typed/only.vzp");
    // The scripted answer is set before the click, because the click opens the file prompt and
    // uses the answer at once.
    m_prompts.Accept("/p/新.vzp");
    Click(dlg, IDC_BUTTON_BROWSE_PROJECT_2);
    EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_PROJECT_PATH_2)->text().toStdString(), "/p/新.vzp");
    EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_PROJECT_PATH_1)->text().toStdString(),
              NativePath("/typed/only.vzp"));
    // The file was deleted above, so these values come from what the dialog remembers.
    // Svc1ProjPath therefore returns as the path loaded at the start and not the typed one, while
    // Svc2ProjPath holds the path just picked.
    const std::pair<const char*, std::string> written[] = {
        {"ServerPath", NativePath("/opt/服务器/orvanta-sim")},
        {"Svc1ProjPath", NativePath("/p/一.vzp")},
        {"Svc1SitesToConnect", "S1|S2|"},
        {"Svc2ProjPath", "/p/新.vzp"},
        {"Svc2SitesToConnect", "B1|"},
    };
    for (const auto& [key, value] : written)
    {
        // The default "?" tells a key that was never written from one stored with an empty value.
        EXPECT_EQ(ReadProfileString("Config", key, "?", 260, ConfigPath()), value) << key;
    }
    const std::vector<PromptRequest> requests = m_prompts.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PromptKind::OpenFile);
    EXPECT_EQ(requests[0].filter, "Veltrix Project(*.vzp)|*.vzp||");
    // The picker opens at the path the field held before the new one was chosen.
    EXPECT_EQ(requests[0].initialDir, NativePath("/p/二.vzp"));
}

TEST_F(CorvaneDlgTest, BrowsingForTheServerOffersAllFilesAndStoresThePath)
{
    m_prompts.Accept("/opt/sim/orvanta-sim");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    Click(dlg, IDC_BUTTON_BROWSE_SERVER);
    EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_SERVER_PATH)->text(), "/opt/sim/orvanta-sim");
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "", 260, ConfigPath()),
              "/opt/sim/orvanta-sim");
    // Sites were never entered, yet an empty result in place of "?" shows that browsing for the
    // server wrote this key as well.
    EXPECT_EQ(ReadProfileString("Config", "Svc2SitesToConnect", "?", 260, ConfigPath()), "");
    EXPECT_EQ(m_prompts.Requests()[0].filter, "Orvanta EXE(*.exe)|*.exe|所有文件(*.*)|*.*||");

    m_prompts.Accept("/sn/a.snc");
    Click(dlg, IDC_BUTTON_BROWSE_SNC);
    EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_SNC_PATH)->text(), "/sn/a.snc");
    EXPECT_EQ(m_prompts.Requests()[1].filter, "SNC(*.snc)|*.snc||");
    // The SNC path fills its field but is not among the stored settings, so the default comes
    // back.
    EXPECT_EQ(ReadProfileString("Config", "SNCPath", "none", 260, ConfigPath()), "none");
}

// The limit counts code page 936 bytes, not characters or UTF-8 bytes. A character that would
// cross it is dropped whole, since half of a two-byte character could not be converted back.
TEST_F(CorvaneDlgTest, AnOverLongSettingIsCutAt259BytesOnAWholeCharacter)
{
    struct Case
    {
        const char* name;
        std::string value;
        std::size_t bytes; // code page 936 bytes kept
    };
    // With a leading "a", 129 two-byte characters fit exactly: 1 + 129 * 2 = 259. Without it 129
    // characters make 258 bytes, and the 130th would need byte 260, so one byte stays unused.
    const Case cases[] = {
        {"ASCII", std::string(300, 'a'), 259},
        // A two-byte character would end at byte 260.
        {"Chinese after an odd start",
         "a" +
             []
             {
                 std::string text;
                 for (int i = 0; i < 150; ++i)
                 {
                     text += "站";
                 }
                 return text;
             }(),
         259},
        {"Chinese from the start",
         []
         {
             std::string text;
             for (int i = 0; i < 150; ++i)
             {
                 text += "站";
             }
             return text;
         }(),
         258},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteProfileString("Config", "Svc1ProjPath", c.value, ConfigPath()));
        CCorvaneDlg dlg(nullptr, ConfigPath());
        const std::string shown =
            Find<QLineEdit>(dlg, IDC_EDIT_PROJECT_PATH_1)->text().toStdString();
        // The field's text is UTF-8, where this character takes three bytes, so it is converted
        // before its size is compared.
        const CodecResult wire = Utf8ToCp936(shown);
        ASSERT_TRUE(wire.ok);
        EXPECT_EQ(wire.text.size(), c.bytes);
        // Finding the shown text at position 0 means it is a true prefix of the stored value, with
        // nothing replaced or added at the cut.
        EXPECT_EQ(c.value.rfind(shown, 0), 0u);
    }
}

TEST_F(CorvaneDlgTest, AStartRefusesAPortFieldThatHoldsNoPort)
{
    const CServerScript script("");
    struct Case
    {
        int field;
        const char* text;
        int button;
        const char* named;
    };
    // The values target lenient parsing. Reading up to the first non-digit would take "12 34" as
    // 12, and cutting to 16 bits would turn 65536 into 0 and 4294967295 into 65535, both of which
    // look like valid ports.
    const Case cases[] = {
        {IDC_EDIT_PORT_1, "abc12", IDC_BUTTON_START_SERVER_1, "服务器1的连接端口号"},
        {IDC_EDIT_PORT_1, "", IDC_BUTTON_START_SERVER_1, "服务器1的连接端口号"},
        {IDC_EDIT_PORT_1, "-1", IDC_BUTTON_START_SERVER_1, "服务器1的连接端口号"},
        {IDC_EDIT_PORT_1, "65536", IDC_BUTTON_START_SERVER_1, "服务器1的连接端口号"},
        {IDC_EDIT_PORT_2, "12 34", IDC_BUTTON_START_SERVER_2, "服务器2的连接端口号"},
        {IDC_EDIT_PORT_2, "99999999999", IDC_BUTTON_START_SERVER_2, "服务器2的连接端口号"},
        {IDC_EDIT_PORT_2, "4294967295", IDC_BUTTON_START_SERVER_2, "服务器2的连接端口号"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
        CScriptedPrompts prompts;
        CCorvaneDlg dlg(nullptr, ConfigPath());
        Type(dlg, IDC_EDIT_SERVER_PATH, script.Program());
        Type(dlg, c.field, c.text);
        Click(dlg, c.button);
        // Letters and a number beyond the last port are told alike.
        EXPECT_EQ(prompts.Texts(),
                  std::vector<std::string>({std::string("“") + c.named +
                                            "”只接受 0 到 65535 之间的十进制整数，请重新输入。"}));
        // The refused text stays in the field, so the user can correct it and need not type it
        // again.
        EXPECT_EQ(Find<QLineEdit>(dlg, c.field)->text().toStdString(), c.text);
        EXPECT_EQ(dlg.Server(1).m_bStarted + dlg.Server(2).m_bStarted, 0);
        EXPECT_EQ(dlg.Server(1).Svc().ServerProcessId() + dlg.Server(2).Svc().ServerProcessId(), 0);
    }
    // One script serves all cases, so an empty start record covers every refused click above.
    EXPECT_TRUE(LogLinesStartingWith(script, "start ").empty());
}

TEST_F(CorvaneDlgTest, OnlyAStartReadsItsPortField)
{
    const CServerScript script(ConnectScript({"S1"}));
    CCorvaneDlg dlg(nullptr, ConfigPath());
    // Both port fields are unusable from here on, so a button that read one of them would show the
    // port message in place of its own.
    Type(dlg, IDC_EDIT_PORT_1, "abc");
    Type(dlg, IDC_EDIT_PORT_2, "70000");
    // Every other button does its own work and says its own words.
    const std::pair<int, const char*> buttons[] = {
        {IDC_BUTTON_CONNECT_1, "请先开启服务器"},
        {IDC_BUTTON_CONNECT_2, "请先开启服务器"},
        {IDC_BUTTON_DISCONNECT_1, "请先开启服务器"},
        {IDC_BUTTON_DISCONNECT_2, "请先开启服务器"},
        {IDC_BUTTON_LOAD_PROJECT_1, "请先启动服务器"},
        {IDC_BUTTON_INIT_SITE_ENV_1, "请先加载工程"},
        {IDC_BUTTON_GET_PROJECT_INFO, "请先执行LoadProject加载工程"},
        {IDC_BUTTON_DO_JOB_1, "请点击站点控制区域中站点的命令执行按钮"},
    };
    for (const auto& [button, box] : buttons)
    {
        SCOPED_TRACE(button);
        Click(dlg, button);
        EXPECT_EQ(m_prompts.Texts().back(), box);
    }
    // The monitor buttons show no box and the two browse buttons open one prompt each, so the
    // count must grow by exactly two.
    const std::size_t boxes = m_prompts.Count();
    Click(dlg, IDC_BUTTON_MONITOR_1);
    Click(dlg, IDC_BUTTON_MONITOR_2);
    EXPECT_EQ(dlg.Server(1).m_bMonitor + dlg.Server(2).m_bMonitor, 2);
    Click(dlg, IDC_BUTTON_BROWSE_SERVER);
    Click(dlg, IDC_BUTTON_BROWSE_PROJECT_2);
    EXPECT_EQ(m_prompts.Count(), boxes + 2);
    EXPECT_EQ(m_prompts.Requests().back().kind, PromptKind::OpenFile);

    // Server 2's field does not hold server 1 back, and a started server stops
    // whatever its field holds by then.
    Type(dlg, IDC_EDIT_SERVER_PATH, script.Program());
    // Port 1 becomes valid while port 2 still holds "70000", which must not matter to a start of
    // server 1.
    Type(dlg, IDC_EDIT_PORT_1, std::to_string(CServerScript::FreePort()));
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    ASSERT_EQ(dlg.Server(1).m_bStarted, 1);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    EXPECT_EQ(dlg.Server(1).m_sites.size(), 1u);
    // The field is spoiled again while the server runs; the same button now stops the server and
    // has no use for the port.
    Type(dlg, IDC_EDIT_PORT_1, "abc");
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
    EXPECT_EQ(m_prompts.Texts().back(), "服务器关闭成功");
    EXPECT_EQ(Find<QLineEdit>(dlg, IDC_EDIT_PORT_2)->text(), "70000");
    // Looks back over all messages of the test: the refusal wording must not have appeared at any
    // point.
    for (const std::string& text : m_prompts.Texts())
    {
        EXPECT_EQ(text.find("只接受"), std::string::npos) << text;
    }
}

TEST_F(CorvaneDlgTest, EnterInAFieldKeepsTheDialogAndEscapeClosesThroughTheClosingSteps)
{
    const CServerScript script("on Command SiteScanAndConnect\n return 1 5331004d00443100\n");
    CScriptedPrompts prompts;
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    StartServer(dlg, 1, script);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    ASSERT_EQ(dlg.findChildren<CDlgSite*>().size(), 1);
    const qint64 pid = dlg.Server(1).Svc().ServerProcessId();
    // In a QDialog, Enter presses the default button, and an auto-default button can take that
    // role. With neither set, Enter in a field has no button to press.
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
    {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    // The calls so far include those of starting and connecting, so the later checks compare with
    // this number.
    const std::size_t calls = LogLinesStartingWith(script, "call ").size();
    // This field sits inside the site's own child window, where Enter might be handled apart from
    // the main dialog, so it is tested too.
    QWidget* siteTitle = dlg.findChildren<CDlgSite*>().front()->Control(IDC_EDIT_SITE_TITLE);
    for (QWidget* field : {Find(dlg, IDC_EDIT_SITES_1), Find(dlg, IDC_EDIT_PORT_1),
                           Find(dlg, IDC_EDIT_SERVER_PATH), siteTitle})
    {
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        {
            SCOPED_TRACE(field->objectName().toStdString() + " " + std::to_string(key));
            field->setFocus();
            QTest::keyClick(field, key);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.findChildren<CDlgSite*>().size(), 1);
            EXPECT_FALSE(CServerScript::ProcessEnded(pid));
        }
    }
    EXPECT_EQ(LogLinesStartingWith(script, "call ").size(), calls) << "Enter sent nothing";

    auto* field = Find<QLineEdit>(dlg, IDC_EDIT_PORT_1);
    field->setFocus();
    // QDialog turns Escape into reject(), so the result below is Rejected and the closing steps
    // must hang on that route.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.findChildren<CDlgSite*>().empty());
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
    const std::vector<std::string> after = LogLinesStartingWith(script, "call ");
    // Closing adds a single call, StopServer. A disconnect sent on the way would have added
    // another one.
    ASSERT_EQ(after.size(), calls + 1) << "no button was pressed, no disconnect sent";
    EXPECT_EQ(after.back(), "call StopServer");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>({"服务器启动成功"}));
}

// Paths typed into the fields, never picked with "...", are kept by closing
// (Escape or the close box), under the keys the buttons write.
TEST_F(CorvaneDlgTest, ClosingSavesEveryFieldOfTheSettings)
{
    // Escape arrives as a key press and the close box as a close event, so both ways out are
    // tried.
    for (const bool escape : {true, false})
    {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        // Without this the second round could pass on the values saved by the first.
        std::remove(ConfigPath().c_str());
        CCorvaneDlg dlg(nullptr, ConfigPath());
        dlg.show();
        const std::pair<int, const char*> typed[] = {
            {IDC_EDIT_SERVER_PATH, "/opt/服务器/orvanta-sim"},
            {IDC_EDIT_PROJECT_PATH_1, "/p/一.vzp"},
            {IDC_EDIT_SITES_1, "S1|S2|"},
            {IDC_EDIT_PROJECT_PATH_2, "/p/二.vzp"},
            {IDC_EDIT_SITES_2, "B1|"},
        };
        for (const auto& [id, text] : typed)
        {
            Type(dlg, id, text);
        }
        if (escape)
        {
            QTest::keyClick(Find(dlg, IDC_EDIT_SERVER_PATH), Qt::Key_Escape);
        }
        else
        {
            dlg.close();
        }
        ASSERT_FALSE(dlg.isVisible());
        // Paths are kept in the system's form.
        const std::pair<const char*, std::string> written[] = {
            {"ServerPath", NativePath("/opt/服务器/orvanta-sim")},
            {"Svc1ProjPath", NativePath("/p/一.vzp")},
            {"Svc1SitesToConnect", "S1|S2|"},
            {"Svc2ProjPath", NativePath("/p/二.vzp")},
            {"Svc2SitesToConnect", "B1|"},
        };
        for (const auto& [key, value] : written)
        {
            EXPECT_EQ(ReadProfileString("Config", key, "?", 260, ConfigPath()), value) << key;
        }
    }
    // Saving happens without a question or a message.
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(CorvaneDlgTest, ClosingWithBothServersStartedStopsBoth)
{
    const CServerScript script1("on Command SiteScanAndConnect\n return 1 413100410041\n");
    const CServerScript script2("");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    StartServer(dlg, 1, script1);
    StartServer(dlg, 2, script2);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    const qint64 pid1 = dlg.Server(1).Svc().ServerProcessId();
    const qint64 pid2 = dlg.Server(2).Svc().ServerProcessId();
    dlg.close();
    EXPECT_TRUE(dlg.Server(1).m_sites.empty());
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid1));
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid2));
    // The processes have ended, yet the flag is still 1, so after closing it says nothing about
    // whether a server runs.
    EXPECT_EQ(dlg.Server(1).m_bStarted, 1) << "closing leaves the flags";
    // The site was connected, but closing goes straight to stopping the server and sends no
    // disconnect command.
    EXPECT_TRUE(LogLinesStartingWith(script1, "call Command SiteDisconnect").empty());
}

TEST_F(CorvaneDlgTest, TheLogButtonShowsAndHidesTheLogWindow)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    Click(dlg, IDC_BUTTON_SHOW_LOG);
    EXPECT_TRUE(dlg.Log().IsWindowVisible());
    // The caption names what the next click will do, not the current state.
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_SHOW_LOG)->text(), "关闭日志窗口");
    Click(dlg, IDC_BUTTON_SHOW_LOG);
    EXPECT_FALSE(dlg.Log().IsWindowVisible());
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_SHOW_LOG)->text(), "显示日志窗口");
}

TEST_F(CorvaneDlgTest, ServerProgressMovesItsOwnBar)
{
    // The two message parameters are the done and total amounts: 50 of 200 gives 25 percent and 3
    // of 4 gives 75. Different results show that neither message moves the other bar.
    CCorvaneDlg dlg(nullptr, ConfigPath());
    PostWindowMessage(dlg.Handle(), WM_SVC1_PROGRESS, 50, 200);
    PostWindowMessage(dlg.Handle(), WM_SVC2_PROGRESS, 3, 4);
    auto* bar1 = Find<QProgressBar>(dlg, IDC_PROGRESS_SERVER_1);
    auto* bar2 = Find<QProgressBar>(dlg, IDC_PROGRESS_SERVER_2);
    // Messages arrive in the order posted, so once bar 2 has moved, the earlier message for bar 1
    // has been handled as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar2->value() == 75; }, 5000));
    EXPECT_EQ(bar1->value(), 25);
    // A total of 0 must set the bar back to 0 and not lead to a division by zero.
    PostWindowMessage(dlg.Handle(), WM_SVC1_PROGRESS, 5, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar1->value() == 0; }, 5000));
}

TEST_F(CorvaneDlgTest, TheAboutItemOpensTheAboutBox)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    const QList<QAction*> actions = dlg.actions();
    const auto about =
        std::find_if(actions.begin(), actions.end(),
                     [](QAction* action) { return action->text() == "关于 Corvane(&A)..."; });
    ASSERT_NE(about, actions.end());
    // The next line looks at the item before this one, which exists only if the item is not the
    // first.
    ASSERT_NE(about, actions.begin());
    EXPECT_TRUE((*(about - 1))->isSeparator());

    // The program's own icon (packaging/corvane.svg) on the dialog and in the box.
    const QIcon icon = dlg.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QColor corvanePurple(0x7a, 0x3e, 0x9d);
    EXPECT_EQ(icon.pixmap(64).toImage().pixelColor(6, 12), corvanePurple);
    // Equal cache keys mean that the dialog and the log window share the same icon data, not just
    // icons that look alike.
    EXPECT_EQ(icon.cacheKey(), dlg.Log().Window()->windowIcon().cacheKey());

    QString caption;
    QStringList texts;
    QColor iconColour;
    // Triggering the item blocks while the modal box runs its own event loop. The timer is
    // therefore started first; it fires inside that loop, reads the box and closes it.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         QDialog* modal = FindShownWindow<QDialog>(&dlg);
                         // The timer may fire before the box is on screen, so it simply tries
                         // again at the next tick.
                         if (modal == nullptr)
                         {
                             return;
                         }
                         caption = modal->windowTitle();
                         for (const QLabel* label : modal->findChildren<QLabel*>())
                         {
                             texts << label->text();
                             if (!label->pixmap().isNull())
                             {
                                 iconColour = label->pixmap().toImage().pixelColor(3, 6);
                             }
                         }
                         // This click ends the modal loop; without it the trigger call would not
                         // return.
                         QTest::mouseClick(Find<QAbstractButton>(*modal, IDC_BUTTON_ABOUT_OK),
                                           Qt::LeftButton);
                     });
    timer.start();
    (*about)->trigger();
    timer.stop();
    EXPECT_EQ(caption, "关于 Corvane");
    EXPECT_TRUE(texts.contains("Corvane 1.0 版"));
    EXPECT_EQ(iconColour, corvanePurple);
}

// What a screen reader announces for a control, found from the dialog down.
QString AccessibleName(QAccessibleInterface* root, const QWidget* control)
{
    // Searches depth first. Each child is checked before its own children, and the first match
    // ends the search.
    for (int i = 0; i < root->childCount(); ++i)
    {
        QAccessibleInterface* child = root->child(i);
        // An accessible interface may return null for a child, so such an entry is skipped.
        if (child == nullptr)
        {
            continue;
        }
        if (child->object() == control)
        {
            return child->text(QAccessible::Name);
        }
        const QString inner = AccessibleName(child, control);
        // A null string means not found below this child, while a name that is empty but not null
        // still ends the search.
        if (!inner.isNull())
        {
            return inner;
        }
    }
    return {};
}

TEST_F(CorvaneDlgTest, EveryControlIsFoundByItsCaptionOrLabel)
{
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dlg);
    ASSERT_NE(root, nullptr);
    const std::pair<int, const char*> labelled[] = {
        {IDC_EDIT_SERVER_PATH, "请选择Orvanta路径"}, {IDC_EDIT_PROJECT_PATH_1, "工程文件路径"},
        {IDC_EDIT_PROJECT_PATH_2, "工程文件路径"},   {IDC_EDIT_PORT_1, "连接的服务器端口号"},
        {IDC_EDIT_PORT_2, "连接的服务器端口号"},     {IDC_EDIT_SNC_PATH, "序列号SNC文件选择"},
        {IDC_EDIT_SITES_1, "请求连接的站点别名"},    {IDC_EDIT_SITES_2, "请求连接的站点别名"},
        {IDC_PROGRESS_SERVER_1, "服务器1的总进度"},  {IDC_PROGRESS_SERVER_2, "服务器2的总进度"},
    };
    for (const auto& [id, label] : labelled)
    {
        const QString name = AccessibleName(root, Find(dlg, id));
        // Comparing the start lets the announced name carry more than the label text given here.
        EXPECT_TRUE(name.startsWith(QString::fromUtf8(label))) << id << " " << name.toStdString();
    }
    // Starting a server and showing the log change the captions of their buttons, so the checks
    // below cover the changed texts as well as the initial ones.
    const CServerScript script("");
    StartServer(dlg, 2, script);
    Click(dlg, IDC_BUTTON_SHOW_LOG);
    Click(dlg, IDC_BUTTON_MONITOR_1);
    for (QAbstractButton* button : dlg.findChildren<QAbstractButton*>())
    {
        if (!button->isVisible())
        {
            continue;
        }
        // The announced name must follow the caption the button has now, so that a screen reader
        // does not read out an outdated one.
        EXPECT_EQ(AccessibleName(root, button), button->text())
            << button->objectName().toStdString();
        ExpectControlShowsItsCaption(dlg, *button);
    }
    for (const QLabel* label : dlg.findChildren<QLabel*>())
    {
        ExpectControlShowsItsCaption(dlg, *label);
    }
}

} // namespace
