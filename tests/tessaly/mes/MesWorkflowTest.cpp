/*
 * Checks how CMesWorkflow binds the MES library, starts and stops its service, and passes on the
 * callback and the automation task data. Each test sets options on the workflow, runs one step,
 * and compares three outputs: message boxes, log lines and the calls the recording library noted.
 * A start goes through binding, the start function, then the optional callback and task data, and
 * a failure at one stage keeps the later ones from running. The recorders, the log and the window
 * are shared through the fixture and outlive the workflow.
 */
#include "tessaly/mes/MesWorkflow.h"
#include "common/platform/SharedLibrary.h"

#include "common/log/DlgLog.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"
#include "tests/tessaly/ServerFolder.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

const std::string kScanning = "启动服务器同时连接和扫描编程器...";
const std::string kStartingSimple = "启动服务器...";
const std::string kStarted = "启动服务器成功";
const std::string kStartFailed = "启动服务器失败";
// Also used as a regular expression in the bind cases, where its unescaped dot matches the real
// dot as well.
const std::string kBindFailedBox = "从Brenlow.dll中导出函数接口失败，请确定服务器路径是否正确";
const std::string kTaskData = "设置自动化设备任务数据...";
// Logged for an empty task text, but the library is still called and an outcome line still
// follows.
const std::string kTaskDataMissing = "设置失败:请先配置自动化设备任务数据";
const std::string kTaskDataSet = "自动化设备任务数据设置成功";
const std::string kTaskDataFailed = "自动化设备任务数据设置失败，请确认自动化软件是否已经启动";

// Members are destroyed in reverse order, so the workflow goes first, while the log, the owner
// window and the recorders it may still use in its destructor exist.
class MesWorkflowTest : public testing::Test
{
public:
    MesWorkflowTest()
    {
        m_log.Create();
        // Built in the body rather than as a plain member, so the log is created first and a test
        // can destroy the workflow early with reset().
        m_workflow = std::make_unique<CMesWorkflow>(&m_log, &m_owner);
    }

    std::string EmptyFolder() const { return m_dir.path().toStdString(); }

    std::string FolderWithTextFile() const { return FolderWithTextLibrary(m_dir); }

    CMesWorkflow& Workflow() { return *m_workflow; }

    // Starts the server of `folder` and returns the lines it logged.
    Lines StartIn(const std::string& folder)
    {
        // This is the workflow's own path field, which StartServer copies into
        // m_task.strServerPath. Tests that call BindLibrary directly set the task's field instead.
        Workflow().m_strServerPath = folder;
        m_nStartResult = Workflow().StartServer();
        // The capture is not cleared between starts, so a second call returns the lines of both.
        return m_capture.Lines();
    }

    CScriptedPrompts m_prompts;
    // One recorder per library folder, so a call that reached the wrong library would show up in
    // the wrong list.
    CRecordingLibrary m_full{kBrenlowFullFolder};
    CRecordingLibrary m_noAutomatic{kBrenlowNoAutomaticFolder};
    QTemporaryDir m_dir;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CLogCapture m_capture{m_log};
    std::unique_ptr<CMesWorkflow> m_workflow;
    int m_nStartResult = 0;
};

struct BindCase
{
    const char* name;
    // A function instead of a string, because the temporary folder exists only once the fixture
    // has been built, after the case table.
    std::string (*folder)(const MesWorkflowTest&);
    std::vector<std::string> boxPatterns; // regular expressions, in order
    int result;
};

class MesWorkflowBind : public MesWorkflowTest, public testing::WithParamInterface<BindCase>
{
};

TEST_P(MesWorkflowBind, ShowsExactlyTheBoxesOfItsCase)
{
    const BindCase& c = GetParam();
    // BindLibrary is called without StartServer here, so nothing copies the path into the task for
    // it.
    Workflow().m_task.strServerPath = c.folder(*this);

    EXPECT_EQ(Workflow().BindLibrary(), c.result);

    ExpectMessageBoxes(m_prompts, c.boxPatterns, &m_owner);
    // Binding problems are told in boxes alone; the log stays empty.
    EXPECT_TRUE(m_capture.Lines().empty());
}

// A library that cannot be opened gives three boxes: the open error, the first export and the
// closing advice. One that opens but lacks its last export gives two, naming just that export. The
// text file case accepts any nonzero error code, since the system chooses it.
INSTANTIATE_TEST_SUITE_P(
    , MesWorkflowBind,
    testing::Values(
        BindCase{"EmptyPath",
                 [](const MesWorkflowTest&) { return std::string(); },
                 {"请先设置服务器的路径"},
                 -1},
        BindCase{"FolderWithoutLibrary",
                 [](const MesWorkflowTest& t) { return t.EmptyFolder(); },
                 {"Open Brenlow\\.dll Failed, ErrorCode=" + std::to_string(kMissingLibraryError),
                  "Export StartService failed", kBindFailedBox},
                 -1},
        BindCase{"FileThatIsNotALibrary",
                 [](const MesWorkflowTest& t) { return t.FolderWithTextFile(); },
                 {"Open Brenlow\\.dll Failed, ErrorCode=[1-9][0-9]*", "Export StartService failed",
                  kBindFailedBox},
                 -1},
        BindCase{"LibraryWithoutLastExport",
                 [](const MesWorkflowTest&) { return kBrenlowNoAutomaticFolder; },
                 {"Export LoadTaskDataToAutomatic failed", kBindFailedBox},
                 -1},
        BindCase{"FullLibrary", [](const MesWorkflowTest&) { return kBrenlowFullFolder; }, {}, 0}),
    [](const testing::TestParamInfo<BindCase>& info) { return std::string(info.param.name); });

TEST_F(MesWorkflowTest, LibraryConventionForcesTheCallbacksReturnOrIsLoggedAsInvalid)
{
    // The text is compared without regard to case. An empty text and an unknown one both leave the
    // convention open, but only the unknown one is worth a log line.
    const struct
    {
        const char* text;
        CallConvention forced;
    } cases[] = {
        {"stdcall", CallConvention::Stdcall},
        {"CDECL", CallConvention::Cdecl},
        {"", CallConvention::Unknown},
        {"fastcall", CallConvention::Unknown},
    };
    for (const auto& c : cases)
    {
        // The same workflow is used for each text, so the empty text after "CDECL" also proves
        // that an earlier forced value is cleared.
        Workflow().SetLibraryConvention(c.text);
        EXPECT_EQ(Workflow().m_api.m_forcedConvention, c.forced) << c.text;
    }
    // Only the value that is neither is logged.
    EXPECT_EQ(m_capture.Lines(),
              Lines{"设置 LibraryConvention 的值“fastcall”无效，只能是 cdecl 或 stdcall；"
                    "回调按库自己表现出的约定返回。"});

    Workflow().SetLibraryConvention("stdcall");
    Workflow().m_task.strServerPath = kBrenlowFullFolder;
    ASSERT_EQ(Workflow().BindLibrary(), 0);
    // Already 1 although no library function has been called yet: the forced value does not wait
    // for a call to reveal the convention.
    EXPECT_EQ(Workflow().m_api.CallbackRecord().calleeCleans.load(), 1);
}

TEST_F(MesWorkflowTest, EmptyPathLeavesThePreviousBindingUntouched)
{
    Workflow().m_task.strServerPath = kBrenlowFullFolder;
    ASSERT_EQ(Workflow().BindLibrary(), 0);
    // Copies taken before the second attempt, to compare the binding with afterwards.
    const ModuleHandle module = Workflow().m_api.m_hModule;
    const std::string path = Workflow().m_api.m_strPath;

    Workflow().m_task.strServerPath.clear();
    EXPECT_EQ(Workflow().BindLibrary(), -1);

    EXPECT_EQ(m_prompts.Texts(), std::vector<std::string>{"请先设置服务器的路径"});
    EXPECT_EQ(Workflow().m_api.m_hModule, module);
    EXPECT_EQ(Workflow().m_api.m_strPath, path);
    EXPECT_NE(Workflow().m_api.m_pfnStartService, nullptr);
    // The refusal comes before the old binding is touched, so not even VX_StopService is called.
    EXPECT_TRUE(m_full.Calls().empty());
}

TEST_F(MesWorkflowTest, StartServerBindsFromTheServerPathEdit)
{
    EXPECT_EQ(StartIn(kBrenlowFullFolder), (Lines{kScanning, kStarted}));
    EXPECT_EQ(Workflow().m_task.strServerPath, kBrenlowFullFolder);
    // The path passes through three places: the edit's value, the task, and the API, which holds
    // the full path of the library file rather than the folder.
    EXPECT_EQ(Workflow().m_api.m_strPath, MesLibraryPath(kBrenlowFullFolder));
}

TEST_F(MesWorkflowTest, SecondStartStopsTheServiceThroughTheFirstBinding)
{
    StartIn(kBrenlowFullFolder);
    // Four lines for two starts, as the log accumulates. The stop in between leaves no line and
    // can be seen only in the library's calls.
    EXPECT_EQ(StartIn(kBrenlowFullFolder), (Lines{kScanning, kStarted, kScanning, kStarted}));
    EXPECT_EQ(m_full.Calls(),
              (Lines{"VX_StartService()", "VX_StopService()", "VX_StartService()"}));
}

TEST_F(MesWorkflowTest, FailedBindingStopsTheStartBeforeAnyLine)
{
    // Turned on so that a start that went on after a failed binding would betray itself with a
    // callback line.
    Workflow().m_bUseCallback = true;
    EXPECT_EQ(StartIn(EmptyFolder()), Lines{});
    EXPECT_EQ(m_nStartResult, -1);
    EXPECT_EQ(m_prompts.Texts().size(), 3u);
}

struct StartCase
{
    bool noProgrammer;
    int startResult;
    // The bare function name: SetResult takes it as it is, and the test adds "()" to get the
    // recorded call.
    const char* call;
    Lines lines;
};

class MesWorkflowStart : public MesWorkflowTest, public testing::WithParamInterface<StartCase>
{
};

TEST_P(MesWorkflowStart, UsesTheStartFunctionOfTheOption)
{
    const StartCase& c = GetParam();
    m_full.SetResult(c.call, c.startResult);
    Workflow().m_bNoProgrammer = c.noProgrammer;

    EXPECT_EQ(StartIn(kBrenlowFullFolder), c.lines);
    // Only 0 from the library is a failure. A result of -1 counts as started, so StartServer
    // returns 0 for it.
    EXPECT_EQ(m_nStartResult, c.startResult == 0 ? -1 : 0);
    EXPECT_EQ(m_full.Calls(), Lines{std::string(c.call) + "()"});
}

INSTANTIATE_TEST_SUITE_P(
    , MesWorkflowStart,
    testing::Values(StartCase{false, 1, "VX_StartService", {kScanning, kStarted}},
                    StartCase{true, 1, "VX_StartServiceSimple", {kStartingSimple, kStarted}},
                    StartCase{true, -1, "VX_StartServiceSimple", {kStartingSimple, kStarted}},
                    StartCase{false, 0, "VX_StartService", {kScanning, kStartFailed}},
                    StartCase{true, 0, "VX_StartServiceSimple", {kStartingSimple, kStartFailed}}));

TEST_F(MesWorkflowTest, FailedStartPassesNeitherCallbackNorTaskData)
{
    m_full.SetResult("VX_StartService", 0);
    // Both options and a usable task text are set, so the failed start is the only reason left for
    // the library to see no further call.
    Workflow().m_bUseCallback = true;
    Workflow().m_bAutoInitAutomation = true;
    Workflow().m_strAutoTaskText = "2,5,a,b,c,1,2,3";

    EXPECT_EQ(StartIn(kBrenlowFullFolder), (Lines{kScanning, kStartFailed}));
    EXPECT_EQ(m_full.Calls(), Lines{"VX_StartService()"});
}

struct CallbackCase
{
    int result;
    const char* line;
};

class MesWorkflowCallback : public MesWorkflowTest, public testing::WithParamInterface<CallbackCase>
{
};

// Success here means exactly 1; 2 is logged as a failure, unlike the start functions, where any
// nonzero result will do.
TEST_P(MesWorkflowCallback, LogsTheRegistrationOutcome)
{
    m_full.SetResult("VX_SetMsgHandle", GetParam().result);
    Workflow().m_bUseCallback = true;

    EXPECT_EQ(StartIn(kBrenlowFullFolder),
              (Lines{kScanning, kStarted, "设置消息回调函数...", GetParam().line}));
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_SetMsgHandle(proc,user)"}));
    // The library holds the workflow, or on Windows the entry's record of it.
    ForeignCallbackRecord& record = Workflow().m_api.CallbackRecord();
    EXPECT_EQ(record.user, &Workflow());
    // What the library received has to equal what ForeignCallbackFor makes of the record,
    // whichever of the two forms the platform uses.
    EXPECT_EQ(m_full.CallbackUser(), ForeignCallbackFor(record).user);
    // Sent in the failure cases too: a library that reported failure may still call back, and the
    // call must be answered with 0.
    EXPECT_EQ(m_full.SendMessage("ShowLog", "line"), 0);
}

INSTANTIATE_TEST_SUITE_P(, MesWorkflowCallback,
                         testing::Values(CallbackCase{1, "设置消息回调函数 成功"},
                                         CallbackCase{0, "设置消息回调函数 失败"},
                                         CallbackCase{2, "设置消息回调函数 失败"}));

struct TaskDataCase
{
    const char* name;
    std::string taskText; // UTF-8
    int result;
    Lines lines;      // after the start lines
    std::string call; // empty: the library is not called
};

class MesWorkflowTaskData : public MesWorkflowTest, public testing::WithParamInterface<TaskDataCase>
{
};

// The text is held in UTF-8 and converted before the call. For example 中文 reaches the library as
// the four bytes D6 D0 CE C4.
TEST_P(MesWorkflowTaskData, PassesTheTextInCodePage936)
{
    const TaskDataCase& c = GetParam();
    m_full.SetResult("VX_LoadTaskDataToAutomatic", c.result);
    Workflow().m_bAutoInitAutomation = true;
    Workflow().m_strAutoTaskText = c.taskText;

    Lines expected{kScanning, kStarted};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(StartIn(kBrenlowFullFolder), expected);

    Lines calls{"VX_StartService()"};
    if (!c.call.empty())
    {
        calls.push_back(c.call);
    }
    EXPECT_EQ(m_full.Calls(), calls);
}

// In the recorded calls the leading 1 is the function's first argument and the rest is the task
// text, commas included. A character that code page 936 lacks stops the step before the library is
// called, so the scripted result of 1 has no effect and the failure line appears.
INSTANTIATE_TEST_SUITE_P(
    , MesWorkflowTaskData,
    testing::Values(
        TaskDataCase{"NoTaskData",
                     "",
                     1,
                     {kTaskData, kTaskDataMissing, kTaskDataSet},
                     "VX_LoadTaskDataToAutomatic(1,)"},
        TaskDataCase{"NoTaskDataRefused",
                     "",
                     0,
                     {kTaskData, kTaskDataMissing, kTaskDataFailed},
                     "VX_LoadTaskDataToAutomatic(1,)"},
        TaskDataCase{"ChineseTaskData",
                     "2,5,中文,b,c,1,2,3",
                     1,
                     {kTaskData, kTaskDataSet},
                     "VX_LoadTaskDataToAutomatic(1,2,5,\xD6\xD0\xCE\xC4,b,c,1,2,3)"},
        TaskDataCase{"Refused",
                     "2,5,a,b,c,1,2,3",
                     0,
                     {kTaskData, kTaskDataFailed},
                     "VX_LoadTaskDataToAutomatic(1,2,5,a,b,c,1,2,3)"},
        TaskDataCase{
            "NotInCodePage936",
            "2,5,\xF0\x9F\x98\x80,b,c,1,2,3",
            1,
            {kTaskData,
             "设置失败:自动化设备任务数据中有代码页936（GBK）无法表示的字符，请修改任务数据",
             kTaskDataFailed},
            ""}),
    [](const testing::TestParamInfo<TaskDataCase>& info) { return std::string(info.param.name); });

struct StopCase
{
    const char* name;
    // False leaves the workflow without a library, so the stop fails whatever result is scripted.
    bool bound;
    int result;
    const char* line;
};

class MesWorkflowStop : public MesWorkflowTest, public testing::WithParamInterface<StopCase>
{
};

TEST_P(MesWorkflowStop, LogsTheOutcome)
{
    const StopCase& c = GetParam();
    if (c.bound)
    {
        Workflow().m_task.strServerPath = kBrenlowFullFolder;
        ASSERT_EQ(Workflow().BindLibrary(), 0);
    }
    m_full.SetResult("VX_StopService", c.result);

    Workflow().StopServer();

    EXPECT_EQ(m_capture.Lines(), Lines{c.line});
    EXPECT_EQ(m_full.Calls(), c.bound ? Lines{"VX_StopService()"} : Lines{});
}

// As with starting, any nonzero result is a success; -1 closes the server just as 1 does.
INSTANTIATE_TEST_SUITE_P(, MesWorkflowStop,
                         testing::Values(StopCase{"Stopped", true, 1, "关闭服务器成功"},
                                         StopCase{"AnyNonzeroStops", true, -1, "关闭服务器成功"},
                                         StopCase{"Refused", true, 0, "关闭服务器失败"},
                                         StopCase{"NotBound", false, 1, "关闭服务器失败"}),
                         [](const testing::TestParamInfo<StopCase>& info)
                         { return std::string(info.param.name); });

// Binding stops the start, but the functions that did resolve stay usable.
TEST_F(MesWorkflowTest, PartialBindingStopsTheStartAndStillClosesTheServer)
{
    // Asks for the very function this library lacks, yet the start has already ended at the
    // binding.
    Workflow().m_bAutoInitAutomation = true;
    EXPECT_EQ(StartIn(kBrenlowNoAutomaticFolder), Lines{});
    EXPECT_EQ(m_nStartResult, -1);
    EXPECT_EQ(m_prompts.Count(), 2u);
    // Resolved before the missing export, so its pointer is kept. Only the last one stays null.
    EXPECT_NE(Workflow().m_api.m_pfnSetMsgHandle, nullptr);
    EXPECT_EQ(Workflow().m_api.m_pfnLoadTaskDataToAutomatic, nullptr);

    Workflow().StopServer();
    EXPECT_EQ(m_capture.Lines(), Lines{"关闭服务器成功"});
    EXPECT_EQ(m_noAutomatic.Calls(), Lines{"VX_StopService()"});
}

TEST_F(MesWorkflowTest, DestructionStopsTheServiceThroughTheBinding)
{
    StartIn(kBrenlowFullFolder);
    // Destroys the workflow without a StopServer call; the recorder lives on and can still be
    // asked for the calls.
    m_workflow.reset();
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
}

} // namespace
