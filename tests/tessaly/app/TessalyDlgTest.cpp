#include "tessaly/app/TessalyDlg.h"

#include "tests/support/DialogLayout.h"
#include "tests/support/LogCapture.h"
#include "tests/support/brenlow/RecordingLibrary.h"
#include "tests/support/prompts/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

class TessalyDlgTest : public testing::Test
{
protected:
    TessalyDlgTest() { m_dlg.show(); }

    template <typename T = QWidget> T* Find(const char* name) const
    {
        T* widget = m_dlg.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

    QTemporaryDir m_settingsDir;
    CScriptedPrompts m_prompts;
    CRecordingLibrary m_full{kBrenlowFullFolder};
    // A settings file of the test's own, none there: the defaults.
    CTessalyDlg m_dlg{nullptr, m_settingsDir.filePath("TessalyCfg.ini").toStdString()};
    CLogCapture m_capture{m_dlg.Log()};
};

struct CaptionCase
{
    const char* name;
    const char* caption;
};

TEST_F(TessalyDlgTest, ControlsCarryTheirIdsAndCaptions)
{
    const CaptionCase cases[] = {
        {"1006", "..."},
        {"1041", "不连接编程器进行工程制作"},
        {"1034", "使用回调函数获取状态和产出"},
        {"1057", "服务器启动后自动初始化自动化设备任务数据"},
        {"1022", "启动服务器"},
        {"1033", "关闭服务器"},
        {"1018", "显示日志窗口"},
    };
    for (const CaptionCase& c : cases)
    {
        const auto* button = Find<QAbstractButton>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), c.caption) << c.name;
    }
    for (const char* checkBox : {"1041", "1034", "1057"})
    {
        EXPECT_NE(m_dlg.findChild<QCheckBox*>(checkBox), nullptr) << checkBox;
    }
    EXPECT_EQ(Find<QLineEdit>("1003")->accessibleName().toStdString().rfind("服务器路径", 0), 0u);
    EXPECT_EQ(m_dlg.windowTitle().toStdString(), "Tessaly-V1.6");

    std::vector<std::string> labels;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
    {
        labels.push_back(label->text().toStdString());
    }
    EXPECT_EQ(labels, std::vector<std::string>{"服务器路径："});
    std::vector<std::string> groups;
    for (const QGroupBox* group : m_dlg.findChildren<QGroupBox*>())
    {
        groups.push_back(group->title().toStdString());
    }
    EXPECT_EQ(groups, std::vector<std::string>{"分步测试"});
}

// Every control lies inside the dialog, no two overlap (except the step buttons
// inside their group box) and every caption fits its control.
TEST_F(TessalyDlgTest, LayoutKeepsEveryCaptionVisible)
{
    std::vector<QWidget*> controls;
    for (QWidget* child : m_dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (child->isVisible())
        {
            controls.push_back(child);
        }
    }
    ASSERT_EQ(controls.size(), 10u);

    for (const QWidget* c : controls)
    {
        ExpectControlShowsItsCaption(m_dlg, *c);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        for (std::size_t j = i + 1; j < controls.size(); ++j)
        {
            const bool grouped = qobject_cast<QGroupBox*>(controls[i]) != nullptr ||
                                 qobject_cast<QGroupBox*>(controls[j]) != nullptr;
            if (grouped)
            {
                continue;
            }
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " overlaps "
                << controls[j]->objectName().toStdString();
        }
    }
    const QRect group = Find<QGroupBox>("static1")->geometry();
    EXPECT_TRUE(group.contains(Find("1022")->geometry()));
    EXPECT_TRUE(group.contains(Find("1033")->geometry()));

    // Set ORVANTA_SCREENSHOT_DIR to keep a picture of the dialog.
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
    {
        EXPECT_TRUE(m_dlg.grab().save(QDir(folder).filePath("tessaly-main.png")));
    }
}

// The toggle follows its own flag: after the log window was closed with its own
// close box, one press only resets the caption, the next shows the window again.
TEST_F(TessalyDlgTest, LogButtonTogglesByItsRememberedFlag)
{
    CDlgLog& log = m_dlg.Log();
    auto* button = Find<QAbstractButton>("1018");
    ASSERT_NE(log.Window(), nullptr);
    EXPECT_FALSE(log.IsWindowVisible());

    Click("1018");
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    log.Window()->close();
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    Click("1018");
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "显示日志窗口");

    Click("1018");
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");
}

TEST_F(TessalyDlgTest, EnterLeavesTheDialogOpen)
{
    auto* edit = Find<QLineEdit>("1003");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(Find("1041"), Qt::Key_Enter);
    QTest::keyClick(&m_dlg, Qt::Key_Return);

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_TRUE(m_full.Calls().empty());
}

TEST_F(TessalyDlgTest, EscapeStopsTheServerAndCloses)
{
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    Click("1022");
    m_capture.Lines();

    QTest::keyClick(&m_dlg, Qt::Key_Escape);

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
}

TEST_F(TessalyDlgTest, BrowseFillsTheServerPath)
{
    m_prompts.Accept("/srv/orvanta");
    Find<QCheckBox>("1041")->setChecked(true);

    Click("1006");

    const std::vector<PromptRequest> requests = m_prompts.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PromptKind::Folder);
    EXPECT_EQ(requests[0].owner, &m_dlg);
    EXPECT_EQ(requests[0].text,
              "请选择服务器路径，服务器为Orvanta.exe，需要指定到该程序所在的文件夹");
    EXPECT_EQ(Find<QLineEdit>("1003")->text().toStdString(), "/srv/orvanta");
    EXPECT_EQ(m_dlg.Workflow().m_strServerPath, "/srv/orvanta");
    EXPECT_EQ(m_dlg.Workflow().m_task.strServerPath, "/srv/orvanta");
    EXPECT_TRUE(Find<QCheckBox>("1041")->isChecked());
}

TEST_F(TessalyDlgTest, CancelledBrowseKeepsTheServerPath)
{
    Find<QLineEdit>("1003")->setText("/opt/server");
    m_prompts.Cancel();

    Click("1006");

    EXPECT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(Find<QLineEdit>("1003")->text().toStdString(), "/opt/server");
    EXPECT_TRUE(m_dlg.Workflow().m_task.strServerPath.empty());
}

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
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    Find<QCheckBox>("1034")->setChecked(true);
    Lines expectedLines;
    Lines expectedCalls;
    for (const StartButtonCase& c : cases)
    {
        Find<QCheckBox>("1041")->setChecked(c.noProgrammer);
        Click("1022");
        expectedLines.insert(expectedLines.end(), {c.firstLine, "启动服务器成功",
                                                   "设置消息回调函数...", "设置消息回调函数 成功"});
        if (!expectedCalls.empty())
        {
            expectedCalls.push_back("VX_StopService()");
        }
        expectedCalls.insert(expectedCalls.end(), {c.call, "VX_SetMsgHandle(proc,user)"});
    }
    EXPECT_EQ(m_capture.Lines(), expectedLines);
    EXPECT_EQ(m_full.Calls(), expectedCalls);
    EXPECT_EQ(m_prompts.Count(), 0u);

    // Set ORVANTA_SCREENSHOT_DIR to keep a picture of the log window.
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
    {
        Click("1018");
        EXPECT_TRUE(m_dlg.Log().Window()->grab().save(QDir(folder).filePath("tessaly-log.png")));
    }
}

TEST_F(TessalyDlgTest, StopButtonLogsTheOutcome)
{
    Click("1033");
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    Click("1022");
    Click("1033");

    EXPECT_EQ(m_capture.Lines(), (Lines{"关闭服务器失败", "启动服务器同时连接和扫描编程器...",
                                        "启动服务器成功", "关闭服务器成功"}));
}

TEST(TessalyDlgSettingsTest, SettingsFileGivesTheServerFolderToStartFrom)
{
    QTemporaryDir dir;
    const std::string settingsPath = dir.filePath("TessalyCfg.ini").toStdString();
    AppSettings settings;
    settings.strServerPath = kBrenlowFullFolder;
    ASSERT_EQ(settings.WriteSettings(settingsPath), 0);
    CScriptedPrompts prompts;
    CRecordingLibrary full{kBrenlowFullFolder};
    CTessalyDlg dlg{nullptr, settingsPath};
    dlg.show();

    EXPECT_EQ(dlg.findChild<QLineEdit*>("1003")->text().toStdString(), kBrenlowFullFolder);
    QTest::mouseClick(dlg.findChild<QAbstractButton*>("1022"), Qt::LeftButton);
    EXPECT_EQ(full.Calls(), (Lines{"VX_StartService()"}));
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
