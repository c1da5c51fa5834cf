/*
 * Presses the one-click button and follows the sequence from its input checks, through saving the
 * settings, to the library calls made on the worker. Refusals are judged by three traces: the
 * prompt's text, an empty call list and no settings file. Successful runs first wait for the
 * worker to finish and then compare the recorded calls, the log lines and the saved file. The
 * fixture's FillTask supplies valid inputs, and each test then changes just what it is about.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "common/toolkit/NativePath.h"
#include "tessaly/ui/ListCtrlST.h"

#include <QComboBox>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The one-click test: what it refuses, what it saves and what it runs on the worker.

namespace
{

TEST_F(TessalyDlgTest, EmptyPropertyCellStopsTheOneClickTest)
{
    FillTask();
    Click(IDC_BUTTON_ADD_PARAM);
    // The new row comes with default texts in both cells, so the second one has to be emptied to
    // trigger the refusal.
    m_dlg.Params().SetItemText(0, 1, "");

    Click(IDC_BUTTON_ONE_CLICK);

    EXPECT_EQ(m_prompts.Texts(),
              (Lines{"工程参数设置表中的\"属性域\"或者\"属性名+属性值\"部分不能为空，请修改!"}));
    EXPECT_TRUE(m_full.Calls().empty());
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    // The path lies in the test's own temporary directory, so the file can exist only if the
    // sequence got as far as saving.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

TEST_F(TessalyDlgTest, OneClickRefusesMissingInputs)
{
    const struct
    {
        int button;
        int field;
        const char* value;
        const char* message;
    } cases[] = {
        {IDC_BUTTON_ONE_CLICK, IDC_EDIT_PROJECT_FILE, "", "请选择工程文件保存路径!"},
        {IDC_BUTTON_MAKE_PROJECT, IDC_EDIT_PROJECT_FILE, "", "请选择工程文件保存路径!"},
        {IDC_BUTTON_ONE_CLICK, IDC_EDIT_TASK_COUNT, "12a",
         "“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"},
        {IDC_BUTTON_ONE_CLICK, IDC_EDIT_SERVER_PATH, "", "请先设置服务器的路径"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.field));
        // Refills every field that a row may have spoiled, so each row has just one wrong input.
        FillTask();
        SetText(c.field, c.value);
        // Prompts add up over the rows; the count taken before the click shows that this row asks
        // exactly once.
        const std::size_t asked = m_prompts.Count();
        Click(c.button);
        const Lines texts = m_prompts.Texts();
        ASSERT_EQ(texts.size(), asked + 1);
        EXPECT_EQ(texts.back(), c.message);
    }
    EXPECT_TRUE(m_full.Calls().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

// With all three steps cleared the sequence starts and stops the server; the
// settings are saved before it runs.
TEST_F(TessalyDlgTest, OneClickSavesTheSettingsAndRunsOnTheWorker)
{
    FillTask();
    // Index 1 is "Verify", which the saved settings hold as mode 2.
    Find<QComboBox>(IDC_COMBO_FUNC_MODE)->setCurrentIndex(1);
    for (const int step : {IDC_CHECK_MAKE_PROJECT, IDC_CHECK_LOAD_PROJECT, IDC_CHECK_RUN_TASK})
    {
        SetChecked(step, false);
    }

    Click(IDC_BUTTON_ONE_CLICK);
    // Waits up to 10 seconds while Qt's events keep being handled. It also returns true if no
    // worker was started, so the exact call list below is what proves the run.
    ASSERT_TRUE(WaitForWorker());

    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
    EXPECT_EQ(m_capture.Lines(), (Lines{"启动服务器...", "启动服务器成功", "关闭服务器"}));
    // Read back from disk into a new object, so the values come from the file and not from the
    // dialog's memory.
    AppSettings saved;
    saved.ReadSettings(m_settingsPath);
    EXPECT_EQ(saved.strServerPath, NativePath(kBrenlowFullFolder));
    EXPECT_EQ(saved.nFuncMode, 2);
    EXPECT_EQ(saved.nLotNum, 5);
    EXPECT_EQ(saved.bLoadDirect, 0);
}

// Loading directly needs no project file to save into, and makes no project.
TEST_F(TessalyDlgTest, OneClickLoadingDirectlyNeedsNoProjectFile)
{
    FillTask();
    SetText(IDC_EDIT_PROJECT_FILE, "");
    // This click also unticks the making step, which is why no project creation is expected below.
    Click(IDC_CHECK_LOAD_DIRECT);
    SetChecked(IDC_CHECK_RUN_TASK, false);

    Click(IDC_BUTTON_ONE_CLICK);
    ASSERT_TRUE(WaitForWorker());

    EXPECT_EQ(m_prompts.Count(), 0u) << testing::PrintToString(m_prompts.Texts());
    const Lines calls = m_full.Calls();
    // rfind with position 0 tests for a prefix, so the call is counted whatever its arguments are.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("VX_LoadProjectWithLot(", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("VX_CreateProject(", 0) == 0; }),
              0);
    AppSettings saved;
    saved.ReadSettings(m_settingsPath);
    EXPECT_EQ(saved.bLoadDirect, 1);
}

// The eMMC prompts are asked from the worker and answered on the dialog's thread.
TEST_F(TessalyDlgTest, EmmcPromptsAreAskedFromTheWorker)
{
    FillTask();
    SetChecked(IDC_CHECK_EMMC, true);
    // With loading and running cleared, making the project is the only step left between starting
    // and stopping the server.
    SetChecked(IDC_CHECK_LOAD_PROJECT, false);
    SetChecked(IDC_CHECK_RUN_TASK, false);
    // Answers are queued before the click and used in order: the first question is accepted, the
    // second cancelled.
    m_prompts.Accept();
    m_prompts.Cancel();

    Click(IDC_BUTTON_ONE_CLICK);
    ASSERT_TRUE(WaitForWorker());

    const std::vector<PromptRequest> requests = m_prompts.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const PromptRequest& request : requests)
    {
        EXPECT_EQ(request.kind, PromptKind::Question);
        EXPECT_EQ(request.caption, "提示");
        EXPECT_EQ(request.owner, &m_dlg);
    }
    // The application object lives on the dialog's thread, so an equal pointer shows that the
    // prompt was handed over from the worker.
    for (QThread* thread : m_prompts.Threads())
    {
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
    const Lines lines = m_capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "eMMC母片拷贝操作被取消");
    // Built from what FillTask typed, including the task count 5, with both paths in native form.
    // Cancelling the second question does not prevent the project from being created.
    EXPECT_EQ(CallCount("VX_CreateProject(" + NativePath(Text(IDC_EDIT_PROJECT_FILE)) +
                        ",{W25Q64}{SOP8}," + NativePath("/data/image.bin") + ",5,3)"),
              1u)
        << testing::PrintToString(m_full.Calls());
    // The server is stopped even though the operator cancelled.
    EXPECT_EQ(m_full.Calls().back(), "VX_StopService()");
}

TEST_F(TessalyDlgTest, OneClickWhileAWorkerRunsDoesNothing)
{
    HoldWorkerInARun();
    const std::size_t calls = m_full.Calls().size();
    Click(IDC_BUTTON_ONE_CLICK);
    // The one start comes from HoldWorkerInARun; a second would mean that the sequence had begun
    // beside the running worker.
    EXPECT_EQ(CallCount("VX_StartService()"), 1u);
    // The held run may call the library meanwhile, so the total can grow and equality cannot be
    // asked for.
    EXPECT_GE(m_full.Calls().size(), calls);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

} // namespace
