/*
 * Clicks the options that enable, disable or tick other controls and checks both the widgets and
 * the workflow's fields behind them. Most are clicked twice, to show what is restored when the
 * option is cleared. The path pickers are then run against scripted answers, and the request they
 * send is compared along with the field they fill. Loading directly ties both halves together,
 * since it also changes which kind of picker the project button opens.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The options that change other controls (load directly, JSON file, server log) and the path
// pickers.

namespace
{

TEST_F(TessalyDlgTest, LoadDirectlyDisablesMakingTheProject)
{
    Click(IDC_CHECK_LOAD_DIRECT);
    EXPECT_FALSE(Find(IDC_BUTTON_MAKE_PROJECT)->isEnabled());
    EXPECT_FALSE(Find(IDC_CHECK_MAKE_PROJECT)->isEnabled());
    // The step is unticked as well as disabled, and the workflow's flag goes with it, so a
    // one-click run skips making the project.
    EXPECT_FALSE(Checked(IDC_CHECK_MAKE_PROJECT));
    EXPECT_EQ(m_dlg.Workflow().m_task.bLoadDirect, 1);
    EXPECT_FALSE(m_dlg.Workflow().m_bMakeProject);

    Click(IDC_CHECK_MAKE_PROJECT); // disabled: nothing changes
    EXPECT_FALSE(Checked(IDC_CHECK_MAKE_PROJECT));

    Click(IDC_CHECK_LOAD_DIRECT);
    EXPECT_TRUE(Find(IDC_BUTTON_MAKE_PROJECT)->isEnabled());
    EXPECT_TRUE(Find(IDC_CHECK_MAKE_PROJECT)->isEnabled());
    // Clearing the option brings the tick and the flag back, not just the enabled state.
    EXPECT_TRUE(Checked(IDC_CHECK_MAKE_PROJECT));
    EXPECT_EQ(m_dlg.Workflow().m_task.bLoadDirect, 0);
    EXPECT_TRUE(m_dlg.Workflow().m_bMakeProject);
}

TEST_F(TessalyDlgTest, JsonFileReplacesTheDirectDataInputs)
{
    const int direct[] = {IDC_EDIT_DATA_FILE,       IDC_BUTTON_BROWSE_DATA_FILE,
                          IDC_EDIT_PARTITION_TABLE, IDC_BUTTON_BROWSE_PARTITION_TABLE,
                          IDC_LIST_PARAMS,          IDC_BUTTON_ADD_PARAM,
                          IDC_BUTTON_DELETE_PARAM};
    const int json[] = {IDC_EDIT_JSON_FILE, IDC_BUTTON_BROWSE_JSON_FILE};
    // The box starts unticked, so the first click turns the JSON input on and the second turns it
    // off. The two groups must swap each time, with never both enabled.
    for (const bool ticked : {true, false})
    {
        Click(IDC_CHECK_CREATE_WITH_JSON);
        EXPECT_EQ(m_dlg.Workflow().m_task.bCreateWithJson, ticked ? 1 : 0);
        for (const int id : direct)
        {
            EXPECT_EQ(Find(id)->isEnabled(), !ticked) << id;
        }
        for (const int id : json)
        {
            EXPECT_EQ(Find(id)->isEnabled(), ticked) << id;
        }
    }
}

TEST_F(TessalyDlgTest, ServerLogOptionAlsoTurnsTheCallbackOn)
{
    Click(IDC_CHECK_SERVER_LOG_CALLBACK);
    EXPECT_TRUE(m_dlg.Workflow().m_bServerLogCallback);
    EXPECT_TRUE(m_dlg.Workflow().m_bUseCallback);
    EXPECT_TRUE(Checked(IDC_CHECK_USE_CALLBACK));

    // The link works one way only: turning the server log off leaves the callback on, since the
    // operator may still want it for status and results.
    Click(IDC_CHECK_SERVER_LOG_CALLBACK);
    EXPECT_FALSE(m_dlg.Workflow().m_bServerLogCallback);
    EXPECT_TRUE(Checked(IDC_CHECK_USE_CALLBACK));
}

struct PickerCase
{
    int button;
    int field;
    PromptKind kind;
    const char* filter;
    const char* answer;   // null: cancelled
    const char* expected; // the field afterwards
    // A pointer to member, so that each row can name the task string its picker has to fill.
    std::string TaskConfig::*taskMember;
};

// Each picker starts at the field's current value and fills that field and the
// task; a cancelled project picker empties the project path, the others keep theirs.
TEST_F(TessalyDlgTest, PickersStartAtTheirFieldAndFillIt)
{
    // The order matters, as all rows share one dialog. The cancelled data file row expects
    // "/d/x.bin" from the row before it. For projects, "/p/new" gains the extension, "/p/old.vzp"
    // does not get it twice, and the final cancel empties the path.
    const PickerCase cases[] = {
        {IDC_BUTTON_BROWSE_SERVER, IDC_EDIT_SERVER_PATH, PromptKind::Folder, "", "/srv/new",
         "/srv/new", &TaskConfig::strServerPath},
        {IDC_BUTTON_BROWSE_DATA_FILE, IDC_EDIT_DATA_FILE, PromptKind::OpenFile,
         "Data File(*.bin)|*.bin|All Files(*.*)|*.*||", "/d/x.bin", "/d/x.bin",
         &TaskConfig::strDataFile},
        {IDC_BUTTON_BROWSE_DATA_FILE, IDC_EDIT_DATA_FILE, PromptKind::OpenFile,
         "Data File(*.bin)|*.bin|All Files(*.*)|*.*||", nullptr, "/d/x.bin",
         &TaskConfig::strDataFile},
        {IDC_BUTTON_BROWSE_PARTITION_TABLE, IDC_EDIT_PARTITION_TABLE, PromptKind::OpenFile,
         "Partition Table(*.mbn)|*.mbn|All Files(*.*)|*.*||", "/d/p.mbn", "/d/p.mbn",
         &TaskConfig::strPartitionTable},
        {IDC_BUTTON_BROWSE_PROJECT_FILE, IDC_EDIT_PROJECT_FILE, PromptKind::SaveFile,
         "Veltrix Project File(*.vzp)|*.vzp||", "/p/new", "/p/new.vzp",
         &TaskConfig::strProjectFile},
        {IDC_BUTTON_BROWSE_PROJECT_FILE, IDC_EDIT_PROJECT_FILE, PromptKind::SaveFile,
         "Veltrix Project File(*.vzp)|*.vzp||", "/p/old.vzp", "/p/old.vzp",
         &TaskConfig::strProjectFile},
        {IDC_BUTTON_BROWSE_PROJECT_FILE, IDC_EDIT_PROJECT_FILE, PromptKind::SaveFile,
         "Veltrix Project File(*.vzp)|*.vzp||", nullptr, "", &TaskConfig::strProjectFile},
    };
    for (const PickerCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.button) + " " + (c.answer ? c.answer : "cancelled"));
        // Must be read before the click, because the picker replaces the text that its request is
        // compared with.
        const std::string before = Text(c.field);
        const std::size_t asked = m_prompts.Count();
        if (c.answer != nullptr)
        {
            m_prompts.Accept(c.answer);
        }
        else
        {
            m_prompts.Cancel();
        }
        Click(c.button);

        const std::vector<PromptRequest> requests = m_prompts.Requests();
        ASSERT_EQ(requests.size(), asked + 1);
        const PromptRequest& request = requests.back();
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.owner, &m_dlg);
        EXPECT_EQ(request.filter, c.filter);
        // The whole field text is handed over, file name included: the second data file row starts
        // at "/d/x.bin".
        EXPECT_EQ(request.initialDir, before);
        EXPECT_EQ(Text(c.field), c.expected);
        // A cancelled project picker is checked too, because it must clear the task's path along
        // with the field. For the other cancelled pickers only the field is compared.
        if (c.answer != nullptr || c.kind == PromptKind::SaveFile)
        {
            EXPECT_EQ(m_dlg.Workflow().m_task.*c.taskMember, c.expected);
        }
    }
    // The last row is a project save, the kind of picker that must ask before replacing a file.
    EXPECT_TRUE(m_prompts.Requests().back().confirmOverwrite);
}

// Loading directly picks an existing project instead of a name to save under.
TEST_F(TessalyDlgTest, LoadDirectlyOpensAnExistingProject)
{
    Click(IDC_CHECK_LOAD_DIRECT);
    m_prompts.Accept("/p/made");
    Click(IDC_BUTTON_BROWSE_PROJECT_FILE);
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Requests()[0].kind, PromptKind::OpenFile);
    // The missing extension is added when opening too, just as when saving.
    EXPECT_EQ(Text(IDC_EDIT_PROJECT_FILE), "/p/made.vzp");
}

} // namespace
