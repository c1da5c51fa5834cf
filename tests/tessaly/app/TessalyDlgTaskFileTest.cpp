/*
 * Saves and loads task files by pressing the buttons, with the file pickers answered from a queue
 * of scripted replies. Each reply has to be queued before the click that asks for it. Saving
 * writes the task held by the workflow, so a test that wants the controls in the file calls
 * CollectTask() first; loading fills both the controls and the held task. Messages add up over a
 * test and are compared in order.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "common/toolkit/NativePath.h"
#include "tessaly/mes/TaskConfigFile.h"
#include "tessaly/ui/ListCtrlST.h"

#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Saving and loading task files through the dialog's buttons.

namespace
{

using namespace std::string_literals;

// Save then load through the buttons: the task comes back with its rows in order
// and the enabled states that follow from it.
TEST_F(TessalyDlgTest, SavedTaskLoadsBackIntoTheControls)
{
    FillTask();
    SetText(IDC_EDIT_PARTITION_TABLE, "/data/table.mbn");
    // Entry 4 of the list is mode 5, the number expected in the loaded task at the end.
    Find<QComboBox>(IDC_COMBO_FUNC_MODE)->setCurrentIndex(4);
    Click(IDC_BUTTON_ADD_PARAM);
    Click(IDC_BUTTON_ADD_PARAM);
    m_dlg.Params().SetItemText(0, 1, "Verify=1");
    m_dlg.Params().SetItemText(1, 0, "二号");
    Click(IDC_CHECK_LOAD_DIRECT);
    // Brings the controls into the held task, which is what the save button writes; without it the
    // rows and the mode set above would be missing from the file.
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    const TaskConfig saved = m_dlg.Workflow().m_task;
    const std::string path = m_settingsDir.filePath("job").toStdString();

    // Given without an extension: saving has to add ".vzt" itself.
    m_prompts.Accept(path);
    Click(IDC_BUTTON_SAVE_TASK);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".vzt")));
    EXPECT_EQ(LastOf(PromptKind::SaveFile).filter, "Veltrix Task File(*.vzt)|*.vzt||");
    EXPECT_TRUE(LastOf(PromptKind::SaveFile).confirmOverwrite);

    // Emptied so that the values checked later can come only from the file.
    for (const int field : {IDC_EDIT_SERVER_PATH, IDC_EDIT_CHIP_NAME, IDC_EDIT_ADAPTER_NAME,
                            IDC_EDIT_DATA_FILE, IDC_EDIT_PARTITION_TABLE, IDC_EDIT_PROJECT_FILE})
    {
        SetText(field, "");
    }
    // The second click switches the box off again, so finding it checked at the end proves that
    // loading set it.
    Click(IDC_CHECK_LOAD_DIRECT);
    Click(IDC_BUTTON_DELETE_PARAM);
    // Selects the remaining row, now the first, for the second delete; the list must be empty
    // before loading, or old rows could pass for loaded ones.
    m_dlg.Params().m_nRow = 0;
    Click(IDC_BUTTON_DELETE_PARAM);
    m_prompts.Accept(path + ".vzt");
    Click(IDC_BUTTON_LOAD_TASK);

    EXPECT_EQ(Messages(), (Lines{"保存任务文件成功", "加载任务文件成功"}));
    // The open picker starts from the file that was just saved, with its extension.
    EXPECT_EQ(LastOf(PromptKind::OpenFile).initialDir, path + ".vzt");
    EXPECT_EQ(LastOf(PromptKind::OpenFile).filter, "Veltrix Task File(*.vzt)|*.vzt||");
    EXPECT_EQ(Text(IDC_EDIT_SERVER_PATH), NativePath(kBrenlowFullFolder));
    EXPECT_EQ(Text(IDC_EDIT_CHIP_NAME), "W25Q64");
    EXPECT_EQ(Text(IDC_EDIT_ADAPTER_NAME), "SOP8");
    EXPECT_EQ(Text(IDC_EDIT_DATA_FILE), NativePath("/data/image.bin"));
    EXPECT_EQ(Text(IDC_EDIT_PARTITION_TABLE), NativePath("/data/table.mbn"));
    EXPECT_EQ(Text(IDC_EDIT_TASK_COUNT), "5");
    EXPECT_EQ(Text(IDC_EDIT_PROJECT_FILE), saved.strProjectFile);
    EXPECT_EQ(Find<QComboBox>(IDC_COMBO_FUNC_MODE)->currentIndex(), 4);
    ASSERT_EQ(m_dlg.Params().GetItemCount(), 2);
    EXPECT_EQ(m_dlg.Params().GetItemText(0, 1), "Verify=1");
    EXPECT_EQ(m_dlg.Params().GetItemText(1, 0), "二号");
    EXPECT_TRUE(Checked(IDC_CHECK_LOAD_DIRECT));
    EXPECT_FALSE(Find(IDC_BUTTON_MAKE_PROJECT)->isEnabled());
    const TaskConfig& loaded = m_dlg.Workflow().m_task;
    EXPECT_EQ(loaded.nParamCount, 2);
    ASSERT_EQ(loaded.params.size(), 2u);
    EXPECT_EQ(loaded.params[1].strField, "二号");
    EXPECT_EQ(loaded.bLoadDirect, 1);
    EXPECT_EQ(loaded.nFuncMode, 5);
}

// Saving stores m_task as held: a path typed since the last collect is not in it.
TEST_F(TessalyDlgTest, SavingUsesTheTaskAsHeld)
{
    FillTask();
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    SetText(IDC_EDIT_DATA_FILE, "/typed/later.bin");
    const std::string path = m_settingsDir.filePath("held.vzt").toStdString();
    m_prompts.Accept(path);
    Click(IDC_BUTTON_SAVE_TASK);

    TaskConfig read;
    // Read with the file function directly, so the check does not rely on the dialog's own
    // loading.
    ASSERT_EQ(LoadTaskConfig(path, read, nullptr), 0);
    EXPECT_EQ(read.strDataFile, NativePath("/data/image.bin"));
}

// One picked file and the messages that follow, in order. An empty string in the bytes writes an
// empty file, which fails with -1; no value writes no file, which fails with -2.
struct TaskFileFailureCase
{
    const char* name;
    int button;
    const char* file;                 // in the test's folder
    std::optional<std::string> bytes; // written first; none: no file
    Lines messages;
};

// Every failure is told with its code, and a failed load leaves the controls.
TEST_F(TessalyDlgTest, TaskFileFailuresAreToldWithTheirCode)
{
    // The byte strings need the s suffix because they contain zero bytes: as a plain C string the
    // truncated one would end after 8 characters instead of keeping all 13. The wrong magic is
    // told twice, first by its own message and then with the code.
    const TaskFileFailureCase cases[] = {
        {"empty file", IDC_BUTTON_LOAD_TASK, "empty.vzt", "", {"加载任务文件失败，错误码为-1"}},
        {"missing file",
         IDC_BUTTON_LOAD_TASK,
         "none.vzt",
         std::nullopt,
         {"加载任务文件失败，错误码为-2"}},
        {"truncated",
         IDC_BUTTON_LOAD_TASK,
         "cut.vzt",
         "VXTK/srv\0chip"s,
         {"加载任务文件失败，错误码为-1"}},
        {"wrong magic",
         IDC_BUTTON_LOAD_TASK,
         "magic.vzt",
         "ABCD\0\0\0\0\1\0\0\0\3\0\0\0\0\0\0\0p\0"s,
         {"打开的不是Quendry的Task配置", "加载任务文件失败，错误码为-4"}},
        {"no folder",
         IDC_BUTTON_SAVE_TASK,
         "missing/job.vzt",
         std::nullopt,
         {"保存任务文件失败，错误码为-2"}},
    };
    SetText(IDC_EDIT_CHIP_NAME, "kept");
    for (const TaskFileFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_settingsDir.filePath(c.file).toStdString();
        if (c.bytes)
        {
            WriteFile(path, *c.bytes);
        }
        // Messages of earlier cases stay in the list, so only those behind this count belong to
        // the case.
        const std::size_t shown = Messages().size();
        m_prompts.Accept(path);
        Click(c.button);
        const Lines texts = Messages();
        EXPECT_EQ(Lines(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end()),
                  c.messages);
        // The name was typed before the first case, so it also shows that no earlier failure
        // touched the field.
        EXPECT_EQ(Text(IDC_EDIT_CHIP_NAME), "kept");
    }
}

TEST_F(TessalyDlgTest, CancelledTaskPickersDoNothing)
{
    FillTask();
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    // One refusal for each picker, in the order in which the buttons are pressed.
    m_prompts.Cancel();
    m_prompts.Cancel();
    Click(IDC_BUTTON_SAVE_TASK);
    Click(IDC_BUTTON_LOAD_TASK);
    EXPECT_EQ(m_prompts.Count(), 2u);
    EXPECT_EQ(m_dlg.Workflow().m_task.strChipName, "W25Q64");
    // The folder must hold no file at all, so a cancelled save may not leave even an empty one.
    EXPECT_TRUE(QDir(m_settingsDir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
