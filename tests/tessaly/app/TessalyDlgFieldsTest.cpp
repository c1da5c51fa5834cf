/*
 * Drives the dialog's fields through synthesised keys, clicks and signals, then checks what
 * arrives in the workflow's m_task. Edits are finished with Return, table cells through the
 * in-place edit box, and a mode through the list's activated signal. A refused task count shows up
 * as a prompt while the task keeps its old value. The last two tests cover Enter itself, which
 * must neither close the dialog nor start an action unless a button has the focus.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "tessaly/ui/ListCtrlST.h"
#include "tessaly/ui/ListEditST.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The input fields, the property table and the keys typed into them.

namespace
{

// With no mode chosen the task keeps 0 until the operator picks one.
TEST_F(TessalyDlgTest, ChoosingAFunctionModeSetsTheTaskMode)
{
    auto* modes = Find<QComboBox>(IDC_COMBO_FUNC_MODE);
    // Clears the selection, so that the mode checked below cannot come from an item that was
    // already current.
    modes->setCurrentIndex(-1);
    m_dlg.Workflow().m_task.nFuncMode = 0;
    // Emits the signal the list sends when the operator picks an item. The current index stays at
    // -1, so the expected 2 follows from the argument 1.
    modes->activated(1);
    EXPECT_EQ(m_dlg.Workflow().m_task.nFuncMode, 2);
}

// Finishing an edit of chip, adapter or task count updates the task at once; a
// task count that is no number is refused with a message and changes nothing.
TEST_F(TessalyDlgTest, FinishedEditsUpdateTheTask)
{
    // The rows run in order on one dialog: the refused "7x" expects the 77 left by the row before
    // it. Each `read` returns a string so that numbers and texts share one comparison.
    const struct
    {
        int id;
        const char* typed;
        std::function<std::string(const TaskConfig&)> read;
        const char* expected;
    } cases[] = {
        {IDC_EDIT_CHIP_NAME, "W25Q128", [](const TaskConfig& t) { return t.strChipName; },
         "W25Q128"},
        {IDC_EDIT_ADAPTER_NAME, "TSOP48", [](const TaskConfig& t) { return t.strAdapterName; },
         "TSOP48"},
        {IDC_EDIT_TASK_COUNT, "77",
         [](const TaskConfig& t) { return std::to_string(t.nTaskCount); }, "77"},
        {IDC_EDIT_TASK_COUNT, "7x",
         [](const TaskConfig& t) { return std::to_string(t.nTaskCount); }, "77"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        auto* edit = Find<QLineEdit>(c.id);
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        // Return is what finishes the edit; typing alone does not make QLineEdit report it as
        // finished.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(c.read(m_dlg.Workflow().m_task), c.expected);
    }
    // Checked once after all rows: the three valid edits ask nothing, and the refused one asks
    // only once.
    EXPECT_EQ(Messages(),
              (Lines{"“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"}));
}

// A task count that is no number is refused when a button's action reads it, after
// the click: a box during the press would leave the button drawn sunken.
TEST_F(TessalyDlgTest, ARefusedTaskCountLeavesNoButtonPressed)
{
    // Keyboard focus takes effect only in an active window, and the case needs the edit to hold it
    // when the mouse is pressed.
    m_dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    for (const int name : {IDC_BUTTON_ONE_CLICK, IDC_BUTTON_MAKE_PROJECT, IDC_BUTTON_LOAD_PROJECT,
                           IDC_BUTTON_START_TASK, IDC_BUTTON_START_SERVER})
    {
        SCOPED_TRACE(name);
        FillTask();
        auto* button = Find<QAbstractButton>(name);
        std::vector<std::string> texts;
        bool bDownWhenAsked = false;
        // Stands in for the fixture's scripted prompts so that the button's state can be read at
        // the moment the message appears. The guard below puts the old handler back before the
        // locals captured here go out of scope.
        const PromptHandler previous = SetPromptHandler(
            [&](const PromptRequest& request)
            {
                texts.push_back(request.text);
                bDownWhenAsked = bDownWhenAsked || button->isDown();
                return PromptAnswer{true, {}};
            });
        const auto restore = qScopeGuard([&] { SetPromptHandler(previous); });
        auto* count = Find<QLineEdit>(IDC_EDIT_TASK_COUNT);
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, "2a");

        const QPoint at = button->mapTo(&m_dlg, button->rect().center());
        // Sent to the window at the button's centre, so Qt finds the target itself. Press and
        // release are separate calls so that the check between them can tell which of the two
        // brought up the message.
        QTest::mousePress(m_dlg.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(texts.empty()) << "refused on the press";
        QTest::mouseRelease(m_dlg.windowHandle(), Qt::LeftButton, {}, at);

        EXPECT_EQ(texts,
                  (Lines{"“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"}));
        EXPECT_FALSE(bDownWhenAsked);
        EXPECT_FALSE(button->isDown());
        // The refused text stays in the field for the operator to correct.
        EXPECT_EQ(Text(IDC_EDIT_TASK_COUNT), "2a");
    }
    EXPECT_TRUE(m_full.Calls().empty());
}

// Adding, editing in place and deleting rows keeps m_task's rows in step.
TEST_F(TessalyDlgTest, PropertyRowsFollowTheTableEdits)
{
    Click(IDC_BUTTON_ADD_PARAM);
    Click(IDC_BUTTON_ADD_PARAM);
    CListCtrlST& params = m_dlg.Params();
    ASSERT_EQ(params.GetItemCount(), 2);
    EXPECT_EQ(params.GetItemText(1, 0), "Property Field");
    EXPECT_EQ(params.GetItemText(1, 1), "Property Name+Value");

    const QRect row = params.visualItemRect(params.topLevelItem(1));
    // Aims at the cell in row 1, column 1: 4 pixels right of the column's left edge, at the middle
    // of the row's height.
    params.BeginCellEdit(QPoint(params.header()->sectionViewportPosition(1) + 4, row.center().y()));
    ASSERT_NE(params.EditBox(), nullptr);
    params.EditBox()->setText("Verify=1");
    params.EndCellEdit();
    TaskConfig& task = m_dlg.Workflow().m_task;
    ASSERT_EQ(task.params.size(), 2u);
    EXPECT_EQ(task.params[1].strNameValue, "Verify=1");
    EXPECT_EQ(task.params[1].strField, "Property Field");

    // The delete button acts on m_nRow. With row 0 removed, the edited row moves up to index 0,
    // which the checks below recognise by "Verify=1".
    params.m_nRow = 0;
    Click(IDC_BUTTON_DELETE_PARAM);
    EXPECT_EQ(params.GetItemCount(), 1);
    ASSERT_EQ(task.params.size(), 1u);
    EXPECT_EQ(task.params[0].strNameValue, "Verify=1");
}

// A QDialog can answer Enter by clicking a default button, so the test looks for a closed dialog
// as well as for prompts and library calls. Key_Return is the main key and Key_Enter the one on
// the keypad.
TEST_F(TessalyDlgTest, EnterLeavesTheDialogOpen)
{
    for (const int name :
         {IDC_EDIT_SERVER_PATH, IDC_EDIT_CHIP_NAME, IDC_EDIT_TASK_COUNT, IDC_EDIT_PROJECT_FILE})
    {
        auto* edit = Find<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QTest::keyClick(Find(IDC_CHECK_NO_PROGRAMMER), Qt::Key_Enter);
    QTest::keyClick(&m_dlg, Qt::Key_Return);

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_TRUE(m_full.Calls().empty());
}

// Enter on a focused button presses it, as Space does; a held key presses once.
TEST_F(TessalyDlgTest, EnterOnAFocusedButtonPressesIt)
{
    auto* logButton = Find<QAbstractButton>(IDC_BUTTON_SHOW_LOG);
    // Each pass opens and closes the log window, so the second key starts from the same caption as
    // the first.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
    {
        SCOPED_TRACE(key);
        logButton->setFocus();
        QTest::keyClick(logButton, key);
        EXPECT_EQ(logButton->text(), "关闭日志窗口");
        EXPECT_TRUE(m_dlg.Log().IsWindowVisible());
        QTest::keyClick(logButton, key);
        EXPECT_EQ(logButton->text(), "显示日志窗口");
    }

    auto* addRow = Find<QAbstractButton>(IDC_BUTTON_ADD_PARAM);
    addRow->setFocus();
    const int rows = m_dlg.Params().GetItemCount();
    QTest::keyClick(addRow, Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, which keyClick does not produce. Only
    // the click before it may add a row, hence rows + 1.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(addRow, &repeat);
    QTest::keyRelease(addRow, Qt::Key_Return);
    EXPECT_EQ(m_dlg.Params().GetItemCount(), rows + 1);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
}

} // namespace
