#include "tessaly/app/TessalyDlg.h"
#include "tests/support/doubles/MesLibraryFile.h"

#include "common/log/LogListView.h"
#include "tessaly/res/TessalyIds.h"
#include "tessaly/ui/ListCtrlST.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The operator's walk through the example against the simulator: the example's
// inputs typed in, "一键测试" pressed, the log and the report read. Every path is
// relative to a working folder of the test's own, so that pictures of the dialog
// show no folder of this machine. With ORVANTA_SCREENSHOT_DIR set, pictures of
// the dialog and of the log window after the run are saved there.
class TessalyDlgSimTest : public testing::Test
{
public:
    TessalyDlgSimTest()
        : m_previousDir(QDir::currentPath()),
          m_exampleTask(QFileInfo(EXAMPLE_TASK_FILE).absoluteFilePath().toStdString())
    {
        // The build's paths are made absolute before the working folder changes: on
        // Windows a path from the root lies on the working folder's drive, and the
        // temporary folder may be on another.
        const QString serverDir = QFileInfo(SimLibraryFolder(SIM_SERVER_DIR)).absoluteFilePath();
        const QDir examplesDir(QFileInfo(EXAMPLES_SOURCE_DIR).absoluteFilePath());
        QDir::setCurrent(m_dir.path());
        QDir().mkpath("server");
        QDir().mkpath("examples");
        EXPECT_TRUE(QFile::copy(MesLibraryIn(serverDir), MesLibraryIn("server")));
        for (const char* name : {"data.bin", "partition.mbn"})
        {
            EXPECT_TRUE(QFile::copy(examplesDir.filePath(name), QString("examples/") + name));
        }
        QFile scenario("server/orvanta-sim.json");
        EXPECT_TRUE(scenario.open(QIODevice::WriteOnly));
        scenario.write(R"({"CycleTimeMs": 10, "FailRate": 0.1, "Seed": 7})");
    }

    ~TessalyDlgSimTest() override { QDir::setCurrent(m_previousDir); }

    void SetText(int id, const char* text)
    {
        m_dlg->findChild<QLineEdit*>(QString::number(id))->setText(QString::fromUtf8(text));
    }
    void Click(int id)
    {
        auto* button = m_dlg->findChild<QAbstractButton*>(QString::number(id));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Presses "一键测试" and returns the log once the worker's last line is in;
    // its earlier lines came before it.
    Lines RunOneClick()
    {
        Click(IDC_BUTTON_ONE_CLICK);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_dlg->Workflow().IsWorkerBusy(); }, 120000));
        const CDlgLog& log = m_dlg->Log();
        Lines lines;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]
            {
                lines.clear();
                for (std::size_t i = 0; i < log.LineCount(); ++i)
                {
                    lines.push_back(log.Line(i));
                }
                return std::find(lines.begin(), lines.end(), "关闭服务器") != lines.end();
            },
            10000));
        return lines;
    }

    QString m_previousDir;
    std::string m_exampleTask;
    QTemporaryDir m_dir;
    CScriptedPrompts m_prompts;
    std::unique_ptr<CTessalyDlg> m_dlg;
};

TEST_F(TessalyDlgSimTest, OneClickRunsTheExampleToItsReport)
{
    m_dlg = std::make_unique<CTessalyDlg>(nullptr, "TessalyCfg.ini");
    m_dlg->show();
    SetText(IDC_EDIT_SERVER_PATH, "server");
    SetText(IDC_EDIT_CHIP_NAME, "W25Q64JV");
    SetText(IDC_EDIT_ADAPTER_NAME, "SOP8-200mil");
    SetText(IDC_EDIT_TASK_COUNT, "24");
    SetText(IDC_EDIT_DATA_FILE, "examples/data.bin");
    SetText(IDC_EDIT_PARTITION_TABLE, "examples/partition.mbn");
    SetText(IDC_EDIT_PROJECT_FILE, "examples/example.vzp");
    CListCtrlST& params = m_dlg->Params();
    params.AddRow({"Program", "VerifyAfterProgram=1"});
    params.AddRow({"Buffer", "BlankValue=0xFF"});
    for (const int option : {IDC_CHECK_PROGRAMMER_INFO, IDC_CHECK_STATUS_JSON,
                             IDC_CHECK_PROGRAMMER_JSON, IDC_CHECK_SAVE_REPORT})
    {
        Click(option);
    }
    Click(IDC_BUTTON_SHOW_LOG);

    const Lines lines = RunOneClick();
    const auto position = [&lines](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(lines.size());
    for (const char* line :
         {"启动服务器成功", "创建工程成功", "加载工程成功", "工程任务结束", "关闭服务器"})
    {
        EXPECT_LT(position(line), end) << line;
    }
    EXPECT_LT(position("启动服务器成功"), position("创建工程成功"));
    EXPECT_LT(position("创建工程成功"), position("加载工程成功"));
    EXPECT_LT(position("加载工程成功"), position("关闭服务器"));
    EXPECT_TRUE(QFile::exists("examples/example.vzp_Report.txt"));
    EXPECT_TRUE(QFile::exists("TessalyCfg.ini"));
    EXPECT_EQ(m_prompts.Count(), 0u);

    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
    {
        const QString target = QDir(m_previousDir).absoluteFilePath(folder);
        const CDlgLog& log = m_dlg->Log();
        QDialog* window = log.Window();
        window->resize(760, 420);
        // The end of the run, as the operator scrolls to it.
        QTest::keyClick(log.List(), Qt::Key_End);
        EXPECT_TRUE(m_dlg->grab().save(QDir(target).filePath("tessaly-main.png")));
        EXPECT_TRUE(window->grab().save(QDir(target).filePath("tessaly-log.png")));
    }
}

// The checkout's example task, loaded with "加载任务", runs to its report; only the
// project goes to the test's folder, so that the build's example stays as it is.
TEST_F(TessalyDlgSimTest, ExampleTaskLoadedByTheButtonRuns)
{
    m_dlg = std::make_unique<CTessalyDlg>(nullptr, "TessalyCfg.ini");
    m_dlg->show();
    m_prompts.Accept(m_exampleTask);
    Click(IDC_BUTTON_LOAD_TASK);
    ASSERT_EQ(m_prompts.Texts().back(), "加载任务文件成功");
    EXPECT_EQ(
        m_dlg->findChild<QLineEdit*>(QString::number(IDC_EDIT_CHIP_NAME))->text().toStdString(),
        "W25Q64JV");
    EXPECT_EQ(m_dlg->Params().GetItemCount(), 2);
    SetText(IDC_EDIT_PROJECT_FILE, "example.vzp");
    Click(IDC_CHECK_SAVE_REPORT);

    const Lines lines = RunOneClick();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "工程任务结束"), lines.end());
    EXPECT_TRUE(QFile::exists("example.vzp_Report.txt"));
    EXPECT_EQ(m_prompts.Count(), 2u) << testing::PrintToString(m_prompts.Texts());
}

} // namespace
