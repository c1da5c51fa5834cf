#include "corvane/sites/DlgSite.h"
#include "common/toolkit/DialogBuilder.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/res/CorvaneTemplates.h"
#include "corvane/sites/DlgInfo.h"
#include "corvane/sites/SiteMessages.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/widgets/MessageBoxes.h"
#include "tests/support/widgets/ShownWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr CVxsvc::Timeouts kTestTimeouts{3000, 5000, 3000};

// "S1" and its zero byte: the start of every payload of these tests.
constexpr const char* kAlias = "533100";
// The fixed 26-byte block after the alias of "SetSN", "GetSktCounter" and "GetErrCode".
constexpr const char* kSnBlock = "0100"
                                 "00000000"
                                 "01000000"
                                 "0000000000000000"
                                 "04000000"
                                 "66666666";

// Gives the log line expected for a command; an empty payload still carries the alias, as in "call
// Command GetAdapterEn input=bytes:533100 want=1".
std::string CommandLine(const std::string& command, const std::string& payloadHex)
{
    return "call Command " + command + " input=bytes:" + kAlias + payloadHex + " want=1";
}

// A panel of site "S1" whose control runs a scripted server.
class DlgSiteTest : public testing::Test
{
protected:
    DlgSiteTest() { m_svc.SetTimeouts(kTestTimeouts); }

    CDlgSite& Panel(const std::string& script)
    {
        m_panel.reset();
        if (m_svc.IsConnected())
        {
            m_driver.Stop();
        }
        m_script = std::make_unique<CServerScript>(script);
        EXPECT_EQ(m_driver.Start(m_script->Program(), CServerScript::FreePort()), 0);
        m_panel = std::make_unique<CDlgSite>(&m_site, &m_svc, nullptr);
        return *m_panel;
    }

    // The "Command" calls the server received, in order.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> commands;
        for (const std::string& line : m_script->LogLines())
        {
            if (line.starts_with("call Command "))
            {
                commands.push_back(line);
            }
        }
        return commands;
    }

    // `id` has to be that of a button or check box: the cast gives null for other widgets. click()
    // runs directly connected slots before it returns, so the tests read the outcome straight
    // after.
    void Click(int id) { qobject_cast<QAbstractButton*>(m_panel->Control(id))->click(); }

    std::set<int> TickedSockets() const
    {
        std::set<int> ticked;
        for (int socket = 1; socket <= 8; ++socket)
        {
            if (qobject_cast<QAbstractButton*>(m_panel->Control(IDC_CHECK_SOCKET_1 + socket - 1))
                    ->isChecked())
            {
                ticked.insert(socket);
            }
        }
        return ticked;
    }

    void Tick(const std::set<int>& sockets)
    {
        for (int socket = 1; socket <= 8; ++socket)
        {
            qobject_cast<QAbstractButton*>(m_panel->Control(IDC_CHECK_SOCKET_1 + socket - 1))
                ->setChecked(sockets.count(socket) != 0);
        }
    }

    std::string Text(int id) const
    {
        return qobject_cast<QLineEdit*>(m_panel->Control(id))->text().toStdString();
    }

    SiteInfo m_site{"S1", "SX200", "Bench", 1, nullptr};
    CVxsvc m_svc;
    CVxsvcDriver m_driver{m_svc};
    std::unique_ptr<CServerScript> m_script;
    CScriptedPrompts m_prompts;
    // Declared last and so destroyed first, before the site and the control whose addresses it was
    // given.
    std::unique_ptr<CDlgSite> m_panel;
};

TEST_F(DlgSiteTest, EveryButtonSendsItsPayloadAfterTheAlias)
{
    struct Case
    {
        const char* name;
        int button;
        std::vector<std::string> commands;
        std::vector<std::string> boxes;
    };
    const std::string job = "50726f6772616d00"; // "Program", the first function
    const Case cases[] = {
        {"DoJob", IDC_BUTTON_SITE_DO_JOB, {CommandLine("DoJob", job)}, {}},
        {"SetAdapterEn with sockets 2 and 5",
         IDC_BUTTON_SET_ADAPTER_EN,
         {CommandLine("SetAdapterEn", "12000000")},
         {"命令执行成功"}},
        {"SetSN after EnableSN",
         IDC_BUTTON_SET_SN,
         {CommandLine("EnableSN", "01000000"), CommandLine("SetSN", kSnBlock)},
         {"SN设置成功"}},
        {"GetUniqueID",
         IDC_BUTTON_GET_UNIQUE_ID,
         {CommandLine("DoCustom", "00030020"
                                  "04000000"
                                  "ff000000")},
         {}},
        {"the margin test",
         IDC_BUTTON_CUSTOM_COMMAND,
         {CommandLine("DoCustom", "00080020"
                                  "00000000")},
         {}},
        {"GetSktCounter",
         IDC_BUTTON_GET_SKT_COUNTER,
         {CommandLine("GetSktCounter", kSnBlock)},
         {"Socket Number: 0\r\n"}},
        {"GetErrCode",
         IDC_BUTTON_GET_ERR_CODE,
         {CommandLine("GetErrCode", kSnBlock)},
         {"Socket Number: 0\r\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        Panel("on Command GetSktCounter\n return 0 00000000\n"
              "on Command GetErrCode\n return 0 00000000\n");
        Tick({2, 5});
        Click(c.button);
        EXPECT_EQ(Commands(), c.commands);
        ExpectMessageBoxes(prompts, c.boxes, m_panel.get());
        for (const PromptRequest& request : prompts.Requests())
        {
            EXPECT_EQ(request.caption, "") << "the program's name is the caption";
        }
    }
}

TEST_F(DlgSiteTest, DoJobSendsTheChosenFunctionAndClearsTheResult)
{
    CDlgSite& panel = Panel("");
    PostWindowMessage(panel.Handle(), WM_SITE_JOBRESULT, 0, 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(IDC_EDIT_SITE_RESULT) == "00000007"; }, 5000));

    qobject_cast<QComboBox*>(panel.Control(IDC_COMBO_FUNCTION))->setCurrentText("InsertionCheck");
    Click(IDC_BUTTON_SITE_DO_JOB);
    EXPECT_EQ(panel.m_strFunction, "InsertionCheck");
    EXPECT_EQ(Text(IDC_EDIT_SITE_RESULT), "");
    EXPECT_EQ(Commands(),
              std::vector<std::string>{CommandLine("DoJob", "496e73657274696f6e436865636b00")});
}

TEST_F(DlgSiteTest, DoJobIsRefusedOrFailsWithItsMessage)
{
    struct Case
    {
        const char* name;
        // Only the value 1 counts as ready; 2 is refused just like 0.
        int envReady;
        const char* script;
        // A refusal by the panel returns 0 and sends nothing, so 0 alone does not mean that the
        // job was taken; a refusal by the server returns the server's code, here 4.
        std::int32_t result;
        std::size_t sent;
        const char* box;
    };
    const Case cases[] = {
        {"environment not ready", 0, "", 0, 0, "站点工作环境还未初始化，请先初始化"},
        {"environment flag other than 1", 2, "", 0, 0, "站点工作环境还未初始化，请先初始化"},
        {"the server refuses", 1, "on Command DoJob\n return 4\n", 4, 1, "命令执行失败"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        m_site.EnvReady = c.envReady;
        CDlgSite& panel = Panel(c.script);
        EXPECT_EQ(panel.DoJob("Erase"), c.result);
        EXPECT_EQ(Commands().size(), c.sent);
        ExpectMessageBoxes(prompts, {c.box}, &panel);
    }
}

TEST_F(DlgSiteTest, APanelWithoutSiteShowsParameterErrorAndSendsNothing)
{
    Panel("");
    CDlgSite panel(nullptr, &m_svc, nullptr);
    EXPECT_EQ(panel.DoJob("Program"), 0);
    EXPECT_EQ(panel.EnableSN(), -1);
    EXPECT_EQ(panel.SetSN(), -1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_TITLE))->text(), "");
    EXPECT_TRUE(Commands().empty());
    ExpectMessageBoxes(m_prompts, {"参数错误", "参数错误", "参数错误"}, &panel);
}

TEST_F(DlgSiteTest, GetAdapterEnReadsTheMaskIntoTheBoxes)
{
    struct Case
    {
        const char* name;
        const char* reply; // result and output bytes
        std::set<int> ticked;
        const char* box;
    };
    const Case cases[] = {
        {"mask 0x81", "0 81000000", {1, 8}, "命令执行成功"},
        {"mask 0x100: only bits 0 to 7 count", "0 00010000", {}, "命令执行成功"},
        {"mask 0xFF", "0 ff000000", {1, 2, 3, 4, 5, 6, 7, 8}, "命令执行成功"},
        {"a reply too short for a mask", "0 8100", {3, 6}, "命令执行成功"},
        {"no reply bytes", "0", {3, 6}, "命令执行成功"},
        {"result 5 is a failure", "5 81000000", {3, 6}, "命令执行失败"},
        {"result -1", "-1", {3, 6}, "命令执行失败"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        Panel(std::string("on Command GetAdapterEn\n return ") + c.reply + "\n");
        Tick({3, 6});
        Click(IDC_BUTTON_GET_ADAPTER_EN);
        EXPECT_EQ(Commands(), std::vector<std::string>{CommandLine("GetAdapterEn", "")});
        EXPECT_EQ(TickedSockets(), c.ticked);
        ExpectMessageBoxes(prompts, {c.box}, m_panel.get());
    }
}

TEST_F(DlgSiteTest, SetAdapterEnSendsTheTickedBoxesAsAMask)
{
    struct Case
    {
        std::set<int> ticked;
        const char* mask;
        const char* result;
        const char* box;
    };
    const Case cases[] = {
        {{2, 5}, "12000000", "0", "命令执行成功"},
        {{}, "00000000", "0", "命令执行成功"},
        {{1, 8}, "81000000", "0", "命令执行成功"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "ff000000", "0", "命令执行成功"},
        {{4}, "08000000", "-1", "命令执行失败"},
        {{4}, "08000000", "2", "命令执行失败"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        CScriptedPrompts prompts;
        Panel(std::string("on Command SetAdapterEn\n return ") + c.result + "\n");
        Tick(c.ticked);
        Click(IDC_BUTTON_SET_ADAPTER_EN);
        EXPECT_EQ(Commands(), std::vector<std::string>{CommandLine("SetAdapterEn", c.mask)});
        ExpectMessageBoxes(prompts, {c.box}, m_panel.get());
    }
}

TEST_F(DlgSiteTest, SetSNIsSentOnlyAfterEnableSNSucceeded)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::size_t sent;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"both succeed", "", 2, {"SN设置成功"}},
        {"EnableSN fails", "on Command EnableSN\n return 3\n", 1, {}},
        {"SetSN fails", "on Command SetSN\n return -1\n", 2, {"SN设置失败"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        Panel(c.script);
        Click(IDC_BUTTON_SET_SN);
        const std::vector<std::string> commands = Commands();
        ASSERT_EQ(commands.size(), c.sent);
        EXPECT_EQ(commands[0], CommandLine("EnableSN", "01000000"));
        ExpectMessageBoxes(prompts, c.boxes, m_panel.get());
    }
}

TEST_F(DlgSiteTest, TitleAndSocketOneFollowTheSite)
{
    struct Case
    {
        SiteInfo site;
        const char* title;
        bool bSocket1;
    };
    const Case cases[] = {
        {{"A", "C", "B"}, "A(B)-C", false},
        {{"S1", "KV6000", "Bench"}, "S1(Bench)-KV6000", true},
        {{"S1", "MR700", ""}, "S1()-MR700", true},
        {{"S1", "mr700", ""}, "S1()-mr700", false},
        {{"S1", "KV6000 ", ""}, "S1()-KV6000 ", false},
        {{"S1", "MR7000", ""}, "S1()-MR7000", false},
        {{"\xD5\xBE\xB5\xE3"
          "1",
          "MR700", "\xB2\xE2\xCA\xD4"},
         "站点1(测试)-MR700",
         true},
        {{"S\x81", "X", "\xFF"}, "S\\x81(\\xFF)-X", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        SiteInfo site = c.site;
        CDlgSite panel(&site, &m_svc, nullptr);
        EXPECT_EQ(
            qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_TITLE))->text().toStdString(),
            c.title);
        for (int socket = 1; socket <= 8; ++socket)
        {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(panel.Control(IDC_CHECK_SOCKET_1 + socket - 1))
                          ->isChecked(),
                      socket == 1 && c.bSocket1)
                << socket;
        }
    }
}

TEST_F(DlgSiteTest, CombosHoldTheirEntriesWithTheFirstSelected)
{
    CDlgSite panel(&m_site, &m_svc, nullptr);
    struct Case
    {
        int id;
        QStringList entries;
    };
    const Case cases[] = {
        {IDC_COMBO_FUNCTION,
         {"Program", "BlankCheck", "Erase", "Verify", "Secure", "AutoStart", "InsertionCheck"}},
        {IDC_COMBO_CUSTOM, {"TAG_MARGINTEST"}},
        {IDC_COMBO_INTERFACE, {"GetSktInfoExt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto* combo = qobject_cast<QComboBox*>(panel.Control(c.id));
        ASSERT_NE(combo, nullptr);
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
        {
            entries << combo->itemText(i);
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_FALSE(combo->isEditable());
    }
}

TEST_F(DlgSiteTest, EveryControlSitsAtItsTemplateRectangle)
{
    CDlgSite panel(&m_site, &m_svc, nullptr);
    const DialogTemplate& tmpl = CorvaneSiteTemplate();
    const CDialogUnits units(TemplateFont(tmpl));
    EXPECT_EQ(panel.size(), QSize(units.ToPixelsX(562), units.ToPixelsY(51)));
    EXPECT_EQ(panel.frameShape(), QFrame::Box);
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
    EXPECT_EQ(tmpl.controls.size(), 31u);
    for (const ControlTemplate& ctl : tmpl.controls)
    {
        if (ctl.id == IDC_STATIC)
        {
            continue;
        }
        SCOPED_TRACE(ctl.id);
        const QWidget* control = panel.Control(ctl.id);
        ASSERT_NE(control, nullptr);
        const QRect rect = units.ToPixels(ctl.x, ctl.y, ctl.cx, ctl.cy);
        EXPECT_EQ(control->x(), rect.x());
        EXPECT_EQ(control->width(), rect.width());
        if (ctl.kind != ControlKind::DropDownList)
        {
            EXPECT_EQ(control->y(), rect.y());
            EXPECT_EQ(control->height(), rect.height());
        }
        else
        {
            // Its template height is that of the open list; closed, it sits at
            // its place or, near the bottom edge, just above it inside the frame.
            EXPECT_LE(control->y(), rect.y());
            EXPECT_TRUE(panel.contentsRect().contains(control->geometry()))
                << control->geometry().bottom() << " " << panel.contentsRect().bottom();
        }
        // Screen readers name every control: by its caption, or else by its label.
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        EXPECT_TRUE((button && !button->text().isEmpty()) || !control->accessibleName().isEmpty());
        if (const auto* push = qobject_cast<const QPushButton*>(control))
        {
            EXPECT_FALSE(push->autoDefault() || push->isDefault());
        }
    }
    for (int id : {IDC_EDIT_SITE_STATUS, IDC_EDIT_SITE_TITLE, IDC_EDIT_SITE_RESULT})
    {
        EXPECT_TRUE(qobject_cast<QLineEdit*>(panel.Control(id))->isReadOnly()) << id;
    }
}

TEST_F(DlgSiteTest, APanelThatIsGoneReceivesNothing)
{
    auto panel = std::make_unique<CDlgSite>(&m_site, &m_svc, nullptr);
    const WindowHandle handle = panel->Handle();
    EXPECT_NE(handle, 0u);
    // This message is still in the queue when the panel is destroyed; processEvents() at the end
    // runs the queue, and nothing may then reach for the panel.
    EXPECT_TRUE(PostWindowMessage(handle, WM_SITE_STATUS, 0, 1));
    panel.reset();
    EXPECT_FALSE(PostWindowMessage(handle, WM_SITE_STATUS, 0, 2));
    QCoreApplication::processEvents();
}

TEST_F(DlgSiteTest, JobMessagesSetProgressStatusAndResult)
{
    CDlgSite panel(&m_site, &m_svc, nullptr);
    auto* progress = qobject_cast<QProgressBar*>(panel.Control(IDC_PROGRESS_SITE));
    struct Case
    {
        const char* name;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        int progress;
        const char* status;
        const char* result;
    };
    const Case cases[] = {
        {"progress 1 of 3", WM_SITE_PROGRESS, 1, 3, 33, "", ""},
        {"progress 2 of 3", WM_SITE_PROGRESS, 2, 3, 66, "", ""},
        // The message's 32-bit total, whatever the width of its parameter.
        {"a product beyond 32 bits", WM_SITE_PROGRESS, 0xFFFFFFFE,
         static_cast<std::intptr_t>(std::uint32_t{0xFFFFFFFF}), 99, "", ""},
        {"total 0", WM_SITE_PROGRESS, 5, 0, 0, "", ""},
        {"current beyond the total", WM_SITE_PROGRESS, 7, 3, 100, "", ""},
        {"status 26", WM_SITE_STATUS, 9, 26, 100, "0000001A", ""},
        {"result -1", WM_SITE_JOBRESULT, 9, -1, 100, "0000001A", "FFFFFFFF"},
        {"result 0", WM_SITE_JOBRESULT, 0, 0, 100, "0000001A", "00000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PostWindowMessage(panel.Handle(), c.message, c.wParam, c.lParam));
        // Every case changes what the panel shows, so its whole state is awaited.
        const auto shown = [&]
        {
            return progress->value() == c.progress &&
                   qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_STATUS))
                           ->text()
                           .toStdString() == c.status &&
                   qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_RESULT))
                           ->text()
                           .toStdString() == c.result;
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, 5000))
            << progress->value() << " "
            << qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_STATUS))->text().toStdString()
            << " "
            << qobject_cast<QLineEdit*>(panel.Control(IDC_EDIT_SITE_RESULT))->text().toStdString();
        EXPECT_EQ(progress->minimum(), 0);
        EXPECT_EQ(progress->maximum(), 100);
    }
}

TEST_F(DlgSiteTest, SocketDiagnosticsShowTheReplyInOneMessageBox)
{
    struct Case
    {
        const char* name;
        int button;
        const char* script;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"counters with a missing socket",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return 0 020000000a00000064000000ffffffff00000000\n",
         {"Socket Number: 2\r\nSKT[1] PassCnt=10, LimitCnt=100\r\nSKT[2] Not Exist\r\n"}},
        {"counters of no socket",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return 0 00000000\n",
         {"Socket Number: 0\r\n"}},
        {"a negative socket count",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return 0 ffffffff\n",
         {"Socket Number: -1\r\n"}},
        {"counters refused",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return -1\n",
         {"Get Socket Counter Failed"}},
        {"counters cut short",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return 0 020000000a000000\n",
         {"命令“GetSktCounter”的回复不完整，已丢弃。"}},
        {"counters without reply bytes",
         IDC_BUTTON_GET_SKT_COUNTER,
         "on Command GetSktCounter\n return 0\n",
         {"命令“GetSktCounter”的回复不完整，已丢弃。"}},
        {"error codes",
         IDC_BUTTON_GET_ERR_CODE,
         "on Command GetErrCode\n return 0 030000001f0000004523010000000000\n",
         {"Socket Number: 3\r\nSKT[1] ErrCode 0x001F\r\nSKT[2] ErrCode 0x12345\r\n"
          "SKT[3] ErrCode 0x0000\r\n"}},
        {"error codes refused",
         IDC_BUTTON_GET_ERR_CODE,
         "on Command GetErrCode\n return 2\n",
         {"Get Socket ErrCode Failed"}},
        {"error codes cut short",
         IDC_BUTTON_GET_ERR_CODE,
         "on Command GetErrCode\n return 0 020000001f000000\n",
         {"命令“GetErrCode”的回复不完整，已丢弃。"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        Panel(c.script);
        Click(c.button);
        EXPECT_EQ(prompts.Texts(), c.boxes);
        ASSERT_EQ(prompts.Requests().size(), 1u);
        EXPECT_EQ(prompts.Requests()[0].owner, m_panel.get());
    }
}

// Closes the first Information dialog that runs while it watches, keeping what
// the dialog showed.
class CInfoDialogWatcher
{
public:
    // The dialog runs its own event loop while the caller waits, so a timer started beforehand
    // still fires and can close it.
    CInfoDialogWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start(5);
    }

    // Empty when no dialog was seen, which differs from a dialog that showed an empty text.
    std::optional<QString> m_text;
    QString m_title;
    bool m_bReadOnly = false;

private:
    void Check()
    {
        auto* dlg = FindShownWindow<CDlgInfo>();
        if (dlg == nullptr || m_text)
        {
            return;
        }
        m_text = dlg->InfoField()->toPlainText();
        m_title = dlg->windowTitle();
        m_bReadOnly = dlg->InfoField()->isReadOnly();
        dlg->reject();
    }

    QTimer m_timer;
};

TEST_F(DlgSiteTest, GetSktInfoExtShowsTheTextInTheInformationDialog)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::int32_t result;
        std::optional<QString> shown;
        std::vector<std::string> boxes;
    };
    // The text is GBK with a closing zero byte: d7f9d7d3 is 座子, and the line end 0d0a reads back
    // from the field as a single line feed. One zero byte is an empty text and still opens the
    // dialog; no bytes at all is an incomplete reply and opens none, although the result stays 0.
    const Case cases[] = {
        {"a text",
         "on Command GetSktInfoExt\n return 0 d7f9d7d331203a204f4b0d0a4c696e653200\n",
         0,
         QString("座子1 : OK\nLine2"),
         {}},
        {"an empty text", "on Command GetSktInfoExt\n return 0 00\n", 0, QString(""), {}},
        {"refused",
         "on Command GetSktInfoExt\n return 3\n",
         3,
         std::nullopt,
         {"Get SktInfoExt Fail"}},
        {"no reply bytes",
         "on Command GetSktInfoExt\n return 0\n",
         0,
         std::nullopt,
         {"命令“GetSktInfoExt”的回复不完整，已丢弃。"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        CDlgSite& panel = Panel(c.script);
        // Has to exist before the call, which blocks while the dialog is open.
        CInfoDialogWatcher watcher;
        EXPECT_EQ(panel.GetSktInfoExt(), c.result);
        EXPECT_EQ(Commands(), std::vector<std::string>{CommandLine("GetSktInfoExt", "")});
        EXPECT_EQ(watcher.m_text, c.shown);
        if (watcher.m_text)
        {
            EXPECT_EQ(watcher.m_title, "Information");
            EXPECT_TRUE(watcher.m_bReadOnly);
        }
        EXPECT_EQ(prompts.Texts(), c.boxes);
    }
}

TEST_F(DlgSiteTest, TheInterfaceButtonRunsGetSktInfoExt)
{
    Panel("on Command GetSktInfoExt\n return 0 6f6b00\n");
    CInfoDialogWatcher watcher;
    Click(IDC_BUTTON_INTERFACE_COMMAND);
    EXPECT_EQ(watcher.m_text, QString("ok"));
}

TEST_F(DlgSiteTest, ARefusedCustomCommandNamesItsTag)
{
    struct Case
    {
        int button;
        const char* box;
    };
    const Case cases[] = {
        {IDC_BUTTON_GET_UNIQUE_ID, "执行Custom命令错误TagID=0x20000300"},
        {IDC_BUTTON_CUSTOM_COMMAND, "执行Custom命令错误TagID=0x20000800"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        CScriptedPrompts prompts;
        Panel("on Command DoCustom\n return 1\n");
        Click(c.button);
        ExpectMessageBoxes(prompts, {c.box}, m_panel.get());
    }
    const std::uint8_t data[] = {0xAB, 0xCD};
    EXPECT_EQ(m_panel->DoCustom(0x1A, data, 2), 1);
    EXPECT_EQ(Commands().back(), CommandLine("DoCustom", "1a000000"
                                                         "02000000"
                                                         "abcd"));
}

} // namespace
