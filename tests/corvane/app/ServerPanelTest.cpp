#include "common/platform/PrivateProfile.h"
#include "common/toolkit/NativePath.h"
#include "corvane/sites/DlgSite.h"
#include "tests/corvane/app/DialogFixture.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"

#include "common/automation/SafeArray.h"
#include "corvane/control/VariantBytes.h"

#include <QCheckBox>
#include <QProgressBar>

#include <algorithm>

namespace
{

// Paths typed into the fields go out in the system's form; in the JSON of the serial
// number strategy a backslash is escaped.
const std::string kSeparator = NativePath("/");
const std::string kJsonSeparator = kSeparator == "/" ? "/" : "\\\\";

// Gives the hex that the server's log shows for one string in a payload: its bytes and a closing
// zero, so "S1" becomes 533100. The bytes go in as passed, so a test expecting GBK has to pass
// GBK.
std::string Text(const std::string& text)
{
    CSerial payload;
    payload << text;
    return Hex(payload);
}

// Keeps the order of m_sites, so comparing the result with a script's list checks the order of the
// sites as well as their names.
std::vector<std::string> Aliases(CServerPanel& server)
{
    std::vector<std::string> aliases;
    for (const SiteInfo& site : server.m_sites)
    {
        aliases.push_back(site.Alias);
    }
    return aliases;
}

TEST_F(CorvaneDlgTest, TheAliasListSendsEachAliasThatABarEnds)
{
    const CServerScript script("");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 1, script);
    struct Case
    {
        const char* field;
        const char* input;
    };
    const Case cases[] = {
        {"S1|S2|", "bytes:533100533200"},
        {"S1|S2", "bytes:533100"},
        {"S1", "empty"},
        {"", "empty"},
        {"|", "bytes:00"},
        {"||S3|", "bytes:0000533300"},
        {"站点|", "bytes:d5beb5e300"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        Type(dlg, IDC_EDIT_SITES_1, c.field);
        Click(dlg, IDC_BUTTON_CONNECT_1);
        const std::vector<std::string> calls =
            LogLinesStartingWith(script, "call Command SiteScanAndConnect");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(),
                  std::string("call Command SiteScanAndConnect input=") + c.input + " want=1");
        EXPECT_EQ(ReadProfileString("Config", "Svc1SitesToConnect", "?", 260, ConfigPath()),
                  c.field);
        EXPECT_EQ(m_prompts.Texts().back(), "没有站点被连接");
    }
}

TEST_F(CorvaneDlgTest, AConnectRefusedOrFailedLeavesNoSites)
{
    struct Case
    {
        const char* name;
        std::string script;
        const char* box;
    };
    const Case cases[] = {
        {"an error", "on Command SiteScanAndConnect\n return -1\n", "连接站点出错"},
        {"no site", "on Command SiteScanAndConnect\n return 0\n", "没有站点被连接"},
        // Announces two sites and sends one.
        {"a short reply",
         "on Command SiteScanAndConnect\n return 2 " + SitesReply({"S1"}, "M") + "\n", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        const CServerScript script(c.script);
        CCorvaneDlg dlg(nullptr, ConfigPath());
        CLogCapture capture(dlg.Log());
        StartServer(dlg, 1, script);
        Click(dlg, IDC_BUTTON_CONNECT_1);
        EXPECT_TRUE(dlg.Server(1).m_sites.empty());
        if (c.box != nullptr)
        {
            EXPECT_EQ(prompts.Texts().back(), c.box);
        }
        else
        {
            EXPECT_EQ(prompts.Count(), 1u) << "only the start's message";
            const std::vector<std::string> lines = capture.Lines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("SiteScanAndConnect"), std::string::npos) << lines[0];
        }
    }
}

TEST_F(CorvaneDlgTest, StoppingDisconnectsTheSitesFirst)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> sites;
        const char* input;
    };
    const Case cases[] = {
        {"no sites", {}, "bytes:00"},
        {"two sites", {"S1", "S2"}, "bytes:02533100533200"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CServerScript script(ConnectScript(c.sites));
        CCorvaneDlg dlg(nullptr, ConfigPath());
        StartServer(dlg, 1, script);
        if (!c.sites.empty())
        {
            Click(dlg, IDC_BUTTON_CONNECT_1);
            ASSERT_EQ(Aliases(dlg.Server(1)), c.sites);
        }
        Click(dlg, IDC_BUTTON_START_SERVER_1);
        EXPECT_EQ(dlg.Server(1).m_bStarted, 0);
        EXPECT_TRUE(dlg.Server(1).m_sites.empty());
        const std::vector<std::string> calls = LogLinesStartingWith(script, "call ");
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2],
                  std::string("call Command SiteDisconnect input=") + c.input + " want=1");
        EXPECT_EQ(calls.back(), "call StopServer");
    }
}

TEST_F(CorvaneDlgTest, AStopThatTheServerRefusesKeepsItStartedButRemovesTheSites)
{
    const CServerScript script(ConnectScript({"S1"}) + "on StopServer\n return -1\n");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 1, script);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    ASSERT_EQ(dlg.Server(1).m_sites.size(), 1u);
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    EXPECT_EQ(m_prompts.Texts().back(), "服务器关闭失败");
    EXPECT_EQ(dlg.Server(1).m_bStarted, 1);
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_START_SERVER_1)->text(), "关闭服务器");
    EXPECT_TRUE(dlg.Server(1).m_sites.empty());
}

TEST_F(CorvaneDlgTest, ADisconnectThatFailsStillRemovesTheSites)
{
    const CServerScript script(ConnectScript({"S1"}) + "on Command SiteDisconnect\n return -1\n");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 2, script);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    ASSERT_EQ(dlg.Server(2).m_sites.size(), 1u);
    Click(dlg, IDC_BUTTON_DISCONNECT_2);
    EXPECT_EQ(m_prompts.Texts().back(), "站点断开连接失败");
    EXPECT_TRUE(dlg.Server(2).m_sites.empty());
}

TEST_F(CorvaneDlgTest, TheProjectLoadedFlagSurvivesARestart)
{
    CSerial loaded;
    loaded << "p.vzp" << std::int32_t{0};
    const CServerScript script("on Command LoadProject\n event SetLoadResult " + Hex(loaded) +
                               "\n return 0\n");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 1, script);
    Type(dlg, IDC_EDIT_PROJECT_PATH_1, "/工程/p.vzp");
    Click(dlg, IDC_BUTTON_LOAD_PROJECT_1);
    EXPECT_EQ(dlg.Server(1).m_bProjectLoaded, 1);
    EXPECT_EQ(LogLinesStartingWith(script, "call Command LoadProject").back(),
              "call Command LoadProject input=bytes:" +
                  Text(kSeparator + "\xB9\xA4\xB3\xCC" + kSeparator + "p.vzp") + " want=0");
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    Click(dlg, IDC_BUTTON_START_SERVER_1);
    ASSERT_EQ(dlg.Server(1).m_bStarted, 1);
    Click(dlg, IDC_BUTTON_INIT_SITE_ENV_1);
    EXPECT_EQ(dlg.Server(1).m_bProjectLoaded, 1);
    ExpectMessageBoxes(m_prompts,
                       {"服务器启动成功", "工程加载成功", "服务器关闭成功", "服务器启动成功",
                        "没有站点被连接，请先建立连接"},
                       &dlg);
}

TEST_F(CorvaneDlgTest, LoadingChecksItsInputsFirst)
{
    const CServerScript refuses("on Command LoadProject\n return -1\n");
    struct Case
    {
        const char* name;
        bool bStart;
        const char* path;
        bool bConversionFails; // the payload makes no byte array
        const char* box;
        int bLoaded; // the flag afterwards: cleared only right before the call
    };
    const Case cases[] = {
        {"server not started", false, "p.vzp", false, "请先启动服务器", 1},
        {"no project path", true, "", false, "请先选择工程文件", 1},
        {"the payload does not convert", true, "p.vzp", true, "启动工程加载失败", 1},
        {"the server refuses", true, "p.vzp", false, "启动工程加载失败", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        CCorvaneDlg dlg(nullptr, ConfigPath());
        dlg.Server(1).m_bProjectLoaded = 1;
        if (c.bStart)
        {
            StartServer(dlg, 1, refuses);
        }
        Type(dlg, IDC_EDIT_PROJECT_PATH_1, c.path);
        const std::size_t calls = LogLinesStartingWith(refuses, "call Command LoadProject").size();
        automation::SetSafeArrayFailure(automation::SafeArrayOp::Create,
                                        c.bConversionFails ? automation::RESULT_OUT_OF_MEMORY
                                                           : automation::RESULT_OK);
        Click(dlg, IDC_BUTTON_LOAD_PROJECT_1);
        automation::SetSafeArrayFailure(automation::SafeArrayOp::Create, automation::RESULT_OK);
        EXPECT_EQ(prompts.Texts().back(), c.box);
        EXPECT_EQ(dlg.Server(1).m_bProjectLoaded, c.bLoaded);
        if (c.bConversionFails)
        {
            EXPECT_EQ(LogLinesStartingWith(refuses, "call Command LoadProject").size(), calls);
        }
    }
}

TEST_F(CorvaneDlgTest, GetProjectInfoLogsSixLinesAndLeavesNoPanels)
{
    CSerial info;
    info << "1A2B"
         << "W25Q64"
         << "SOP8"
         << "Winbond"
         << "SPI NOR"
         << "\xB7\xE2\xD7\xB0";
    const CServerScript script(ConnectScript({"S1", "S2"}) +
                               "on Command GetProjectInfo\n return 0 " + Hex(info) + "\n");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    CLogCapture capture(dlg.Log());
    StartServer(dlg, 1, script);
    Click(dlg, IDC_BUTTON_GET_PROJECT_INFO);
    EXPECT_EQ(m_prompts.Texts().back(), "请先执行LoadProject加载工程");
    EXPECT_TRUE(LogLinesStartingWith(script, "call Command GetProjectInfo").empty());

    Click(dlg, IDC_BUTTON_CONNECT_1);
    ASSERT_EQ(dlg.findChildren<CDlgSite*>().size(), 2);
    dlg.Server(1).m_bProjectLoaded = 1;
    Click(dlg, IDC_BUTTON_GET_PROJECT_INFO);
    EXPECT_TRUE(dlg.Server(1).m_sites.empty());
    EXPECT_TRUE(dlg.findChildren<CDlgSite*>().empty());
    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>({"服务器1：CheckSum=0x1A2B", "服务器1：DevName=W25Q64",
                                        "服务器1：AdpName=SOP8", "服务器1：ICManu=Winbond",
                                        "服务器1：Type=SPI NOR", "服务器1：Package=封装"}));
}

TEST_F(CorvaneDlgTest, InitSiteEnvAppliesServer1sSerialNumberStrategyFirst)
{
    const std::string json = "{\n"
                             "   \"ProgramIndex\" : 1,\n"
                             "   \"ReInitIndex\" : 1,\n"
                             "   \"SNCPath\" : \"" +
                             kJsonSeparator + "sn" + kJsonSeparator +
                             "\xD0\xF2\xC1\xD0.snc\",\n"
                             "   \"StartIndex\" : 1,\n"
                             "   \"TotalNum\" : 99999\n"
                             "}\n";
    struct Case
    {
        const char* name;
        int bLoaded;
        std::string script;
        std::vector<std::string> commands;
        const char* box; // null: none after the start
    };
    const Case cases[] = {
        {"loaded", 1, ConnectScript({"S1"}), {"SetSNStrategy", "InitSiteEnv"}, nullptr},
        {"not loaded", 0, ConnectScript({"S1"}), {}, "请先加载工程"},
        {"strategy refused",
         1,
         ConnectScript({"S1"}) + "on Command SetSNStrategy\n return -1\n",
         {"SetSNStrategy"},
         "SN产生器设置错误"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        const CServerScript script(c.script);
        CCorvaneDlg dlg(nullptr, ConfigPath());
        StartServer(dlg, 1, script);
        Click(dlg, IDC_BUTTON_CONNECT_1);
        dlg.Server(1).m_bProjectLoaded = c.bLoaded;
        Find<QCheckBox>(dlg, IDC_CHECK_USE_SN_GEN)->setChecked(true);
        Type(dlg, IDC_EDIT_SNC_PATH, "/sn/序列.snc");
        Click(dlg, IDC_BUTTON_INIT_SITE_ENV_1);
        std::vector<std::string> commands;
        for (const std::string& line : LogLinesStartingWith(script, "call Command "))
        {
            const std::string name = line.substr(13, line.find(' ', 13) - 13);
            if (name != "SiteScanAndConnect")
            {
                commands.push_back(name);
            }
        }
        EXPECT_EQ(commands, c.commands);
        if (!c.commands.empty())
        {
            EXPECT_EQ(LogLinesStartingWith(script, "call Command SetSNStrategy")[0],
                      "call Command SetSNStrategy input=bytes:" + Text(json) + " want=0");
        }
        EXPECT_EQ(prompts.Texts().back(), c.box ? c.box : "服务器启动成功");
    }
}

TEST_F(CorvaneDlgTest, Server2sInitSiteEnvSendsNoSerialNumberStrategy)
{
    const CServerScript script(ConnectScript({"B1"}));
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 2, script);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    dlg.Server(2).m_bProjectLoaded = 1;
    Find<QCheckBox>(dlg, IDC_CHECK_USE_SN_GEN)->setChecked(true);
    Click(dlg, IDC_BUTTON_INIT_SITE_ENV_2);
    const std::vector<std::string> calls = LogLinesStartingWith(script, "call Command ");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "call Command InitSiteEnv input=empty want=1");
}

TEST_F(CorvaneDlgTest, SitePanelsGoCentredUnderTheirLineAndPushServer2Down)
{
    const CServerScript script1(ConnectScript({"A1", "A2", "A3"}));
    const CServerScript script2(ConnectScript({"B1", "B2"}));
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    StartServer(dlg, 2, script2);
    StartServer(dlg, 1, script1);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    std::vector<QRect> server2Before;
    for (const SiteInfo& site : dlg.Server(2).m_sites)
    {
        server2Before.push_back(site.Panel->geometry());
    }
    Click(dlg, IDC_BUTTON_CONNECT_1);

    const QRect line1 = Find(dlg, IDC_LINE_SITES_1)->geometry();
    int y = line1.top() + 2;
    for (const SiteInfo& site : dlg.Server(1).m_sites)
    {
        SCOPED_TRACE(site.Alias);
        const QRect panel = site.Panel->geometry();
        EXPECT_TRUE(site.Panel->isVisible());
        EXPECT_EQ(panel.top(), y);
        EXPECT_EQ(panel.left(), line1.left() + (line1.width() - panel.width()) / 2);
        y += panel.height() + 4;
    }
    const QRect label = Find(dlg, IDC_STATIC_SITES_2)->geometry();
    EXPECT_EQ(label.top(), y + 6);
    EXPECT_EQ(Find(dlg, IDC_LINE_SITES_2)->geometry().top(), label.top() + label.height() + 2);
    std::vector<QRect> server2After;
    for (const SiteInfo& site : dlg.Server(2).m_sites)
    {
        server2After.push_back(site.Panel->geometry());
    }
    EXPECT_EQ(server2After, server2Before) << "server 2's panels stay where they are";
}

TEST_F(CorvaneDlgTest, ButtonsThatNeedAStartedServerSaySo)
{
    struct Case
    {
        int button;
        const char* box;
    };
    const Case cases[] = {
        {IDC_BUTTON_CONNECT_1, "请先开启服务器"},
        {IDC_BUTTON_CONNECT_2, "请先开启服务器"},
        {IDC_BUTTON_DISCONNECT_1, "请先开启服务器"},
        {IDC_BUTTON_DISCONNECT_2, "请先开启服务器"},
        {IDC_BUTTON_LOAD_PROJECT_2, "请先启动服务器"},
        {IDC_BUTTON_INIT_SITE_ENV_1, "请先加载工程"},
        {IDC_BUTTON_INIT_SITE_ENV_2, "请先加载工程"},
        {IDC_BUTTON_DO_JOB_1, "请点击站点控制区域中站点的命令执行按钮"},
        {IDC_BUTTON_DO_JOB_2, "请点击站点控制区域中站点的命令执行按钮"},
    };
    CCorvaneDlg dlg(nullptr, ConfigPath());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        const std::size_t before = m_prompts.Count();
        Click(dlg, c.button);
        ASSERT_EQ(m_prompts.Count(), before + 1);
        EXPECT_EQ(m_prompts.Texts().back(), c.box);
    }
}

TEST_F(CorvaneDlgTest, TheMonitorButtonSwitchesAndSaysWhatItWillDo)
{
    const CServerScript script("");
    CCorvaneDlg dlg(nullptr, ConfigPath());
    StartServer(dlg, 2, script);
    Click(dlg, IDC_BUTTON_MONITOR_2);
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_MONITOR_2)->text(), "关闭服务器监测");
    Click(dlg, IDC_BUTTON_MONITOR_2);
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_MONITOR_2)->text(), "打开服务器监测");
    EXPECT_EQ(LogLinesStartingWith(script, "call SetMonitor"),
              std::vector<std::string>({"call SetMonitor on=1", "call SetMonitor on=0"}));
    EXPECT_EQ(Find<QAbstractButton>(dlg, IDC_BUTTON_MONITOR_1)->text(), "打开服务器监测");
}

TEST_F(CorvaneDlgTest, SiteEventsReachThePanelOfTheirServersSiteOnly)
{
    const CServerScript script1(ConnectScript({"S1", "S2"}));
    const CServerScript script2(ConnectScript({"S1"}));
    CCorvaneDlg dlg(nullptr, ConfigPath());
    dlg.show();
    StartServer(dlg, 1, script1);
    StartServer(dlg, 2, script2);
    Click(dlg, IDC_BUTTON_CONNECT_1);
    Click(dlg, IDC_BUTTON_CONNECT_2);
    CDlgSite* s2 = dlg.Server(1).m_sites.back().Panel;
    CDlgSite* other = dlg.Server(2).m_sites.front().Panel;
    auto* progress = qobject_cast<QProgressBar*>(s2->Control(IDC_PROGRESS_SITE));
    auto* status = qobject_cast<QLineEdit*>(s2->Control(IDC_EDIT_SITE_STATUS));
    auto* result = qobject_cast<QLineEdit*>(s2->Control(IDC_EDIT_SITE_RESULT));

    EXPECT_EQ(Raise(dlg, 1, "SetProgress", "S2", std::int32_t{1}, std::int32_t{3}), 0);
    EXPECT_EQ(Raise(dlg, 1, "SetStatus", "S2", std::int32_t{0}, std::int32_t{26}), 0);
    EXPECT_EQ(Raise(dlg, 1, "SetJobResult", "S2", "x", std::int32_t{0}, std::int32_t{-1}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !result->text().isEmpty(); }, 5000));
    EXPECT_EQ(progress->value(), 33);
    EXPECT_EQ(status->text(), "0000001A");
    EXPECT_EQ(result->text(), "FFFFFFFF");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(other->Control(IDC_EDIT_SITE_STATUS))->text().isEmpty())
        << "server 2's site of the same name is another site";

    // Once the panels are gone, events for their sites are dropped.
    Click(dlg, IDC_BUTTON_DISCONNECT_1);
    ASSERT_TRUE(dlg.Server(1).m_sites.empty());
    EXPECT_EQ(Raise(dlg, 1, "SetStatus", "S2", std::int32_t{0}, std::int32_t{5}), 0);
    EXPECT_EQ(Raise(dlg, 1, "SetProgress", "S2", std::int32_t{1}, std::int32_t{2}), 0);
}

} // namespace
