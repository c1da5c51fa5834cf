/*
 * Starts dialogs on settings files in temporary folders and compares the controls, the held task
 * and the written file. Each pass builds its own dialog, because the file is given to the
 * constructor and its values are in place once the dialog is shown. The scripted prompts are
 * created before the dialog, so a question asked during start-up would be counted too. The closing
 * test runs the other way: it fills the controls, closes the dialog and reads the file back.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "common/toolkit/NativePath.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <string>

// The settings file: what start-up reads from it and what closing writes to it.

namespace
{

// One start-up: the content of the settings file, followed by what the controls and the held task
// must show for it.
struct SettingsCase
{
    const char* name;
    const char* file; // null: no settings file
    // Index in the mode list, one less than the mode, or -1 for no selection. Mode 5 gives index
    // 4, while modes 0 and 9 have no entry and give -1.
    int modeIndex;
    // The task keeps the number from the file even when the list has no entry for it, as with 9.
    std::int32_t taskFuncMode;
    const char* taskCount;
    const char* serverPath;
    bool loadDirect;
};

// Start-up from the settings file: the defaults for what is missing or unreadable.
TEST(TessalyDlgStartTest, SettingsFileGivesTheStartValues)
{
    // A missing key takes its default, such as mode 3 and count 1000, but a key with a bad value
    // does not: "abc" is read as 0, "12x" as its leading digits 12 and "yes" as off. A count of -1
    // wraps round to the largest unsigned 32-bit number, 4294967295.
    const SettingsCase cases[] = {
        {"no file", nullptr, 2, 3, "1000", "", false},
        {"mode 0", "[Config]\nFuncMode=0\n", -1, 0, "1000", "", false},
        {"not numbers", "[Config]\nFuncMode=abc\nLotNum=12x\nVzpLoadDirect=yes\n", -1, 0, "12", "",
         false},
        {"mode beyond the list", "[Config]\nFuncMode=9\nLotNum=-1\n", -1, 9, "4294967295", "",
         false},
        {"all set", "[Config]\nServerPath=/srv/a\nFuncMode=5\nLotNum=7\nVzpLoadDirect=1\n", 4, 5,
         "7", "/srv/a", true},
    };
    for (const SettingsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("TessalyCfg.ini").toStdString();
        if (c.file != nullptr)
        {
            WriteFile(path, c.file);
        }
        CScriptedPrompts prompts;
        CTessalyDlg dlg{nullptr, path};
        dlg.show();

        EXPECT_EQ(dlg.findChild<QComboBox*>(QString::number(IDC_COMBO_FUNC_MODE))->currentIndex(),
                  c.modeIndex);
        EXPECT_EQ(dlg.Workflow().m_task.nFuncMode, c.taskFuncMode);
        EXPECT_EQ(
            dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_TASK_COUNT))->text().toStdString(),
            c.taskCount);
        // Shown in the system's form, as every path read from the file.
        EXPECT_EQ(
            dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_SERVER_PATH))->text().toStdString(),
            NativePath(c.serverPath));
        EXPECT_EQ(dlg.findChild<QCheckBox*>(QString::number(IDC_CHECK_LOAD_DIRECT))->isChecked(),
                  c.loadDirect);
        // Loading directly and making a project exclude each other, so the make check box and its
        // button must show the opposite of the flag.
        EXPECT_EQ(dlg.findChild<QCheckBox*>(QString::number(IDC_CHECK_MAKE_PROJECT))->isChecked(),
                  !c.loadDirect);
        EXPECT_EQ(dlg.findChild<QWidget*>(QString::number(IDC_BUTTON_MAKE_PROJECT))->isEnabled(),
                  !c.loadDirect);
        for (const int step : {IDC_CHECK_LOAD_PROJECT, IDC_CHECK_RUN_TASK})
        {
            EXPECT_TRUE(dlg.findChild<QCheckBox*>(QString::number(step))->isChecked()) << step;
        }
        EXPECT_EQ(prompts.Count(), 0u);
        // Can fail only in the case without a file, where a file found now must have come from
        // start-up itself.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)) && c.file == nullptr)
            << "start-up writes no settings";
    }
}

// What the operator typed is kept by closing too, not only by the buttons that
// save; a task count that is no number keeps the one saved before, and closing
// asks nothing.
TEST_F(TessalyDlgTest, ClosingSavesTheSettingsAsTheFieldsHoldThem)
{
    struct Case
    {
        // Also becomes part of the typed server path, so each case saves a folder of its own.
        const char* name;
        const char* count;
        bool loadDirect;
        int mode;
        std::int32_t savedCount;
    };
    const Case cases[] = {
        {"typed values", "250", true, 2, 250},
        {"a count that is no number", "25x", false, 4, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("TessalyCfg.ini").toStdString();
        AppSettings before;
        // The earlier count that the second case must fall back to. "25x" typed into the field is
        // refused as a whole and leaves 77, whereas the same kind of text in the file would be
        // read up to its first letter.
        before.nLotNum = 77;
        ASSERT_EQ(before.WriteSettings(path), 0);
        CScriptedPrompts prompts;
        CTessalyDlg dlg(nullptr, path);
        dlg.show();
        const std::string folder = "/typed/服务器/" + std::string(c.name);
        dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_SERVER_PATH))
            ->setText(QString::fromStdString(folder));
        dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_TASK_COUNT))->setText(c.count);
        // The list counts from 0 and the modes from 1: mode 2 is entry 1.
        dlg.findChild<QComboBox*>(QString::number(IDC_COMBO_FUNC_MODE))
            ->setCurrentIndex(c.mode - 1);
        dlg.findChild<QAbstractButton*>(QString::number(IDC_CHECK_LOAD_DIRECT))
            ->setChecked(c.loadDirect);

        // Escape closes the dialog without any button being pressed, so whatever the file holds
        // afterwards was written by closing.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        ASSERT_FALSE(dlg.isVisible());
        EXPECT_EQ(prompts.Count(), 0u);
        AppSettings saved;
        saved.ReadSettings(path);
        EXPECT_EQ(saved.strServerPath, NativePath(folder));
        EXPECT_EQ(saved.nFuncMode, c.mode);
        EXPECT_EQ(saved.nLotNum, c.savedCount);
        EXPECT_EQ(saved.bLoadDirect, c.loadDirect ? 1 : 0);
    }
}

// Follows the server path from the file through the edit to the library: nothing is typed, so the
// start button can only use the stored folder.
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

    EXPECT_EQ(
        dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_SERVER_PATH))->text().toStdString(),
        NativePath(kBrenlowFullFolder));
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(IDC_BUTTON_START_SERVER)),
                      Qt::LeftButton);
    // The whole list is compared, so any further library call would fail the test as well.
    EXPECT_EQ(full.Calls(), (Lines{"VX_StartService()"}));
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
