/*
 * Runs the create and load steps of CProjectSteps against a scripted library and checks what each
 * leaves behind. A case first changes the task, the workflow or the library's answers, then one
 * step runs, and its result, log lines, library calls and message boxes are compared as whole
 * lists, so an extra or reordered entry fails too. Texts are UTF-8 in the task, the log and the
 * boxes, but code page 936 in the library's calls and answers. The last two tests cover a workflow
 * with no library bound and the reset and mode names of TaskConfig.
 */
#include "tessaly/mes/ProjectSteps.h"

#include "tests/support/widgets/MessageBoxes.h"
#include "tests/tessaly/mes/WorkflowFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace
{

// 0x12AB is the answer the fixture scripts for VX_GetChecksum, so this line appears only when that
// answer was read and shown.
const std::string kChecksumLine = "当前校验值: 0x12AB, 目标校验值: 0x0";

// Holds a task that can be created and loaded as it stands, and a library that answers with
// success. The members are public because the setup lambdas of the cases change them from outside
// the class.
class ProjectStepsTest : public CWorkflowFixture
{
public:
    ProjectStepsTest()
    {
        // The create call shows these values again: chip and adapter in braces as {W25Q64}{SOP8},
        // then the data file, the count 5 and the mode 3.
        m_task.strChipName = "W25Q64";
        m_task.strAdapterName = "SOP8";
        m_task.strDataFile = "d.bin";
        m_task.strProjectFile = "p.vzp";
        m_task.nTaskCount = 5;
        m_task.nFuncMode = 3;
        // With OK as the standing answer a wait ends at its first poll, so a case without a setup
        // runs through to success.
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x12AB");
    }

    // A JSON file with a Chinese name in the test's folder holding `bytes`.
    std::string JsonFile(const std::string& bytes)
    {
        // The name is not ASCII, so the JSON cases also prove that a UTF-8 path, which toStdString
        // gives, is opened correctly.
        const QString path = m_dir.filePath(QStringLiteral("档案.json"));
        QFile file(path);
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a string, hence EXPECT.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when the QFile is destroyed on return, before the
        // step under test opens the path.
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    TaskConfig m_task;
    // The folder and the files in it are deleted with the fixture, so a path from JsonFile is good
    // for one test.
    QTemporaryDir m_dir;
};

// One row of the table: what to prepare, which step to run, and everything the step must leave
// behind.
struct StepCase
{
    const char* name;
    // May be null, which leaves the fixture's defaults in place.
    std::function<void(ProjectStepsTest&)> setup;
    std::function<int(CProjectSteps&, const TaskConfig&)> step;
    // Success is 0 for creating but 1 for loading; both give -1 on failure.
    int result;
    Lines lines;
    // Calls in order with their arguments, in the bytes the library received, so Chinese arguments
    // are written as code page 936 escapes.
    Lines calls;
    std::vector<std::string> boxes; // regular expressions
};

// Joins the fixture to the case table, so each case gets a new task, folder and library and no
// scripted answer leaks into the next one.
class ProjectStep : public ProjectStepsTest, public testing::WithParamInterface<StepCase>
{
};

TEST_P(ProjectStep, LogsCallsAndAsksExactlyAsItsCaseSays)
{
    const StepCase& c = GetParam();
    // An empty std::function throws when called, so a null setup has to be skipped.
    if (c.setup)
    {
        c.setup(*this);
    }
    CProjectSteps steps(Workflow());

    EXPECT_EQ(c.step(steps, m_task), c.result);

    EXPECT_EQ(m_capture.Lines(), c.lines);
    EXPECT_EQ(m_full.Calls(), c.calls);
    // The boxes must also have m_owner as their parent, the same widget the workflow was given.
    ExpectMessageBoxes(m_prompts, c.boxes, &m_owner);
}

// Gives the member function the plain signature that StepCase::step stores.
int Make(CProjectSteps& steps, const TaskConfig& task)
{
    return steps.CreateProjectStep(task);
}

// The counterpart of Make for loading. A caller cannot test both steps for 0, since loading
// reports success as 1.
int Load(CProjectSteps& steps, const TaskConfig& task)
{
    return steps.LoadProjectStep(task);
}

// The create call for the unchanged task; cases that alter the chip or the data argument spell out
// their own.
const std::string kCreate = "VX_CreateProject(p.vzp,{W25Q64}{SOP8},d.bin,5,3)";

// The prefix is left empty, and each test is named after its case. GoogleTest needs these names to
// be unique and made of letters and digits, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(
    , ProjectStep,
    testing::Values(
        StepCase{"MakeWithTableAndRows",
                 [](ProjectStepsTest& t)
                 {
                     // The table is loaded before the parameter rows, and both come before the
                     // create call.
                     t.m_task.strPartitionTable = "t.mbn";
                     t.m_task.params = {{"f1", "n1=1"}, {"f2", "n2=2"}};
                 },
                 Make,
                 0,
                 {"设置分区表文件...", "设置分区表文件成功", "设置工程参数...", "设置工程参数成功",
                  "创建工程...", "创建工程成功", kChecksumLine},
                 {"VX_CheckService()", "VX_LoadPartitionTable(t.mbn)",
                  "VX_SetProjectParameter(f1,n1=1)", "VX_SetProjectParameter(f2,n2=2)", kCreate,
                  "VX_GetResult(64)", "VX_GetChecksum()"},
                 {}},
        StepCase{
            "NoRowsCallNothing",
            nullptr,
            Make,
            0,
            {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功", kChecksumLine},
            {"VX_CheckService()", kCreate, "VX_GetResult(64)", "VX_GetChecksum()"},
            {}},
        StepCase{"RowRefusedStopsAtThatRow",
                 [](ProjectStepsTest& t)
                 {
                     // The second row is the one refused. Its name and value reach the library as
                     // code page 936 bytes, while the box shows the same row in UTF-8.
                     t.m_task.params = {{"f1", "a"}, {"字段", "名=值"}, {"f3", "c"}};
                     // Pushed results are used up one per call: f1 gets 1 and is accepted, the
                     // next row gets 0 and is refused, and f3 is never sent.
                     t.m_full.PushResult("VX_SetProjectParameter", 1);
                     t.m_full.PushResult("VX_SetProjectParameter", 0);
                 },
                 Make,
                 -1,
                 {"设置工程参数...", "设置工程参数失败"},
                 {"VX_CheckService()", "VX_SetProjectParameter(f1,a)",
                  "VX_SetProjectParameter(\xD7\xD6\xB6\xCE,\xC3\xFB=\xD6\xB5)"},
                 {"设置工程参数错误 字段:名=值"}},
        StepCase{
            "ChineseChipInCodePage936",
            [](ProjectStepsTest& t) { t.m_task.strChipName = "中"; },
            Make,
            0,
            {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功", kChecksumLine},
            {"VX_CheckService()", "VX_CreateProject(p.vzp,{\xD6\xD0}{SOP8},d.bin,5,3)",
             "VX_GetResult(64)", "VX_GetChecksum()"},
            {}},
        StepCase{"PartitionTableRefused",
                 [](ProjectStepsTest& t)
                 {
                     // The table comes first, so its refusal ends the step before the parameter
                     // lines are logged and before a project is requested.
                     t.m_task.strPartitionTable = "t.mbn";
                     t.m_full.SetResult("VX_LoadPartitionTable", 0);
                 },
                 Make,
                 -1,
                 {"设置分区表文件...", "设置分区表文件失败"},
                 {"VX_CheckService()", "VX_LoadPartitionTable(t.mbn)"},
                 {}},
        StepCase{"JsonOptionPassesNeitherTableNorRows",
                 [](ProjectStepsTest& t)
                 {
                     // Table and row are set on purpose: with the JSON option on, neither may be
                     // sent or logged.
                     t.m_task.strPartitionTable = "t.mbn";
                     t.m_task.params = {{"f1", "a"}};
                     t.m_task.bCreateWithJson = 1;
                     // The file's content takes the place of the data file d.bin in the create
                     // call. Its bytes go through unconverted, being code page 936 already, and
                     // the final newline is kept.
                     t.m_task.strJsonFile = t.JsonFile("{\"Data\":\"\xD6\xD0\"}\n");
                 },
                 Make,
                 0,
                 {"使用Json文件传递档案加载信息...", "创建工程...", "创建工程成功", kChecksumLine},
                 {"VX_CheckService()",
                  "VX_CreateProject(p.vzp,{W25Q64}{SOP8},{\"Data\":\"\xD6\xD0\"}\n,5,3)",
                  "VX_GetResult(64)", "VX_GetChecksum()"},
                 {}},
        StepCase{"EmptyJsonFileGivesAnEmptyText",
                 [](ProjectStepsTest& t)
                 {
                     // An empty file is not an error: the data argument becomes empty, which shows
                     // as two commas in a row in the call.
                     t.m_task.bCreateWithJson = 1;
                     t.m_task.strJsonFile = t.JsonFile("");
                 },
                 Make,
                 0,
                 {"使用Json文件传递档案加载信息...", "创建工程...", "创建工程成功", kChecksumLine},
                 {"VX_CheckService()", "VX_CreateProject(p.vzp,{W25Q64}{SOP8},,5,3)",
                  "VX_GetResult(64)", "VX_GetChecksum()"},
                 {}},
        StepCase{"MissingJsonFile",
                 [](ProjectStepsTest& t)
                 {
                     t.m_task.bCreateWithJson = 1;
                     // The path is never created. The file is read after the create line is logged
                     // but before the request, so the log has both lines and the library sees no
                     // create call.
                     t.m_task.strJsonFile = t.m_dir.filePath("none.json").toStdString();
                 },
                 Make,
                 -1,
                 {"使用Json文件传递档案加载信息...", "创建工程...", "请求创建工程失败"},
                 {"VX_CheckService()"},
                 {"打开Json文件失败，请确定文件是否存在"}},
        StepCase{"CreateRefused",
                 [](ProjectStepsTest& t) { t.m_full.SetResult("VX_CreateProject", 2); },
                 Make,
                 -1,
                 {"设置工程参数...", "设置工程参数成功", "创建工程...", "请求创建工程失败"},
                 {"VX_CheckService()", kCreate},
                 {}},
        StepCase{
            "OkAndErrorTogetherIsSuccess",
            [](ProjectStepsTest& t) { t.m_full.SetOutput("VX_GetResult", "ERROR,OK"); },
            Make,
            0,
            {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功", kChecksumLine},
            {"VX_CheckService()", kCreate, "VX_GetResult(64)", "VX_GetChecksum()"},
            {}},
        StepCase{"PollsUntilTheServerReportsAnError",
                 [](ProjectStepsTest& t)
                 {
                     // BUSY is neither OK nor ERROR, so the wait polls again. The second answer
                     // ends it, which makes two VX_GetResult calls, and its code page 936 bytes
                     // appear in the box as UTF-8.
                     t.m_full.SetOutput("VX_GetResult", "BUSY");
                     t.m_full.PushOutput("VX_GetResult", "ERROR: \xD6\xD0");
                 },
                 Make,
                 -1,
                 {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程失败"},
                 {"VX_CheckService()", kCreate, "VX_GetResult(64)", "VX_GetResult(64)"},
                 {"命令执行失败 ERROR: 中"}},
        StepCase{"ResultThatFillsTheBufferIsReadToItsEnd",
                 [](ProjectStepsTest& t)
                 {
                     t.m_full.SetUnterminated("VX_GetResult");
                     // ERROR and 59 times x make 5 + 59 = 64 characters, exactly the buffer size
                     // passed to the call, so the OK after them does not fit. Had it been read,
                     // the step would succeed, since OK wins over ERROR. With no terminator in the
                     // buffer, reading must stop at its size.
                     t.m_full.SetOutput("VX_GetResult", "ERROR" + std::string(59, 'x') + "OK");
                 },
                 Make,
                 -1,
                 {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程失败"},
                 {"VX_CheckService()", kCreate, "VX_GetResult(64)"},
                 {"命令执行失败 ERRORx{59}"}},
        StepCase{"ResultUnreadable",
                 [](ProjectStepsTest& t) { t.m_full.SetResult("VX_GetResult", 0); },
                 Make,
                 -1,
                 {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程失败"},
                 {"VX_CheckService()", kCreate, "VX_GetResult(64)"},
                 {}},
        StepCase{
            "ChecksumUnreadable",
            [](ProjectStepsTest& t) { t.m_full.SetResult("VX_GetChecksum", 0); },
            Make,
            -1,
            {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功", "校验值不匹配"},
            {"VX_CheckService()", kCreate, "VX_GetResult(64)", "VX_GetChecksum()"},
            {}},
        StepCase{"LoadProject",
                 nullptr,
                 Load,
                 1,
                 {"加载工程...", "加载工程成功"},
                 {"VX_LoadProject(p.vzp)", "VX_GetResult(64)"},
                 {}},
        StepCase{"LoadDirectlyWithModeAndCount",
                 [](ProjectStepsTest& t) { t.Workflow().m_bLoadDirect = true; },
                 Load,
                 1,
                 {"直接加载工程...", "加载工程成功"},
                 {"VX_LoadProjectWithLot(p.vzp,Program,5)", "VX_GetResult(64)"},
                 {}},
        StepCase{"LoadDirectlyWithMode0",
                 [](ProjectStepsTest& t)
                 {
                     // Mode 0 has no name, so the mode argument is empty and the load still goes
                     // ahead; mode 3 in the case above gives Program.
                     t.Workflow().m_bLoadDirect = true;
                     t.m_task.nFuncMode = 0;
                 },
                 Load,
                 1,
                 {"直接加载工程...", "加载工程成功"},
                 {"VX_LoadProjectWithLot(p.vzp,,5)", "VX_GetResult(64)"},
                 {}},
        StepCase{"LoadDirectlyWithMode6",
                 [](ProjectStepsTest& t)
                 {
                     t.Workflow().m_bLoadDirect = true;
                     // The first value past the named modes 1 to 5, treated like mode 0.
                     t.m_task.nFuncMode = 6;
                 },
                 Load,
                 1,
                 {"直接加载工程...", "加载工程成功"},
                 {"VX_LoadProjectWithLot(p.vzp,,5)", "VX_GetResult(64)"},
                 {}},
        StepCase{"LoadRefused",
                 [](ProjectStepsTest& t) { t.m_full.SetResult("VX_LoadProject", 0); },
                 Load,
                 -1,
                 {"加载工程...", "请求加载工程失败"},
                 {"VX_LoadProject(p.vzp)"},
                 {}},
        StepCase{"LoadReportedAnError",
                 [](ProjectStepsTest& t) { t.m_full.SetOutput("VX_GetResult", "ERROR 7"); },
                 Load,
                 -1,
                 {"加载工程..."},
                 {"VX_LoadProject(p.vzp)", "VX_GetResult(64)"},
                 {"命令执行失败 ERROR 7"}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectStepsTest, UnboundLibraryFailsEveryStepAtItsFirstCall)
{
    // Shares the log and the owner with the fixture's workflow but is never bound to the library.
    CMesWorkflow unbound(&m_log, &m_owner);
    CProjectSteps steps(unbound);
    // With a table set, creating fails at the table and logs that failure; the parameter and
    // create lines must not follow.
    m_task.strPartitionTable = "t.mbn";

    EXPECT_EQ(steps.CreateProjectStep(m_task), -1);
    EXPECT_EQ(steps.LoadProjectStep(m_task), -1);
    EXPECT_EQ(steps.WaitCommandResult(), -1);
    EXPECT_EQ(steps.ShowChecksum(), -1);

    // Waiting for a result and showing the checksum add no line of their own when they fail.
    EXPECT_EQ(m_capture.Lines(), (Lines{"设置分区表文件...", "设置分区表文件失败", "加载工程...",
                                        "请求加载工程失败"}));
    // The fixture's library must stay untouched, as the second workflow has no connection to it.
    EXPECT_TRUE(m_full.Calls().empty());
}

TEST(TaskConfigTest, ResetEmptiesEverythingAndModesHaveTheirNames)
{
    TaskConfig task;
    // Each field checked below first gets a value that differs from the empty one, so a field the
    // reset skips is noticed.
    task.strChipName = "c";
    task.nTaskCount = 9;
    task.params = {{"f", "v"}};
    task.bLoadDirect = 1;
    task.strJsonFile = "j";
    task.ResetTask();
    EXPECT_TRUE(task.strChipName.empty());
    EXPECT_EQ(task.nTaskCount, 0);
    EXPECT_TRUE(task.params.empty());
    EXPECT_EQ(task.bLoadDirect, 0);
    EXPECT_TRUE(task.strJsonFile.empty());

    // The index is the mode. The empty names at both ends stand for 0 and 6, the values just
    // outside the named range.
    const std::vector<std::string> names = {"",      "BlankCheck", "Verify", "Program",
                                            "Erase", "Secure",     ""};
    for (int mode = 0; mode <= 6; ++mode)
    {
        EXPECT_EQ(FuncModeName(mode), names[static_cast<std::size_t>(mode)]) << mode;
    }
    // A negative mode gives an empty name too, so it must not be used as an index.
    EXPECT_EQ(FuncModeName(-1), "");
}

} // namespace
