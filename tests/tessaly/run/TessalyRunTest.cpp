/*
 * Runs the tessaly-run program as a process of its own against a simulator in a folder, and checks
 * its exit code, standard output and standard error. A test first changes the task or the
 * simulator's scenario, then SaveTask writes the task file, and only then is the process started,
 * because it gets both from disk. The expected exit codes are 0 for success, 1 for a run that
 * failed or was stopped, and 2 for arguments or a task file that cannot be used. The parameterised
 * suites share the one fixture and differ in their case tables.
 */
#include "tessaly/mes/TaskConfigFile.h"
#include "tests/e2e/SimServerFolder.h"
#include "tests/support/doubles/MesLibraryFile.h"
#include "tests/support/output/JsonOutputLines.h"
#include "tests/support/system/RunProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{

using testing::HasSubstr;
using testing::Not;

const QString kRunner = TESSALY_RUN;

// A server folder with the simulator, and a task for it that makes, loads and
// runs a small lot.
class TessalyRunTest : public testing::Test
{
public:
    // Keeps the data, project and task files inside this test's server folder, so tests running
    // side by side do not share them. The parameter count is not set here, since SaveTask derives
    // it.
    TessalyRunTest()
    {
        m_task.strServerPath = m_server.Folder();
        m_task.strChipName = "W25Q64JV";
        m_task.strAdapterName = "SOP8-200mil";
        m_task.strDataFile = m_server.Path("data.bin");
        m_task.strProjectFile = m_server.Path("lot.vzp");
        // The StatusUnreadable case expects the text "ended before 12 devices passed", and the
        // AdapterLimit case relies on 12 being more than its limit of 3, so a new count has to
        // suit both.
        m_task.nTaskCount = 12;
        m_task.nFuncMode = 3;
        m_task.params = {{"Operation", "Verify=1"}};
    }

    // The scenario takes the place of the fixture's own, so a case that wants the short cycle time
    // has to state it again. Call this before the process starts.
    void Scenario(const std::string& json) { m_server.WriteFile("orvanta-sim.json", json); }

    // Writes the task as it stands now, so changes to m_task must come before the call. The count
    // is taken from params here, which lets tests replace the list alone. Each call overwrites the
    // same file. The check is an EXPECT because a fatal assertion cannot be used in a function
    // that returns a value.
    QString SaveTask()
    {
        m_task.nParamCount = static_cast<std::int32_t>(m_task.params.size());
        const std::string path = m_server.Path("task.vzt");
        EXPECT_EQ(SaveTaskConfig(path, m_task), 0);
        return QString::fromStdString(path);
    }

    // Members are destroyed in reverse order, so the process object goes before the server folder
    // that its process works in.
    CSimServerFolder m_server;
    TaskConfig m_task;
    CRunProcess m_run{kRunner};
};

// Only the project path of the example is changed. Its server path stays as loaded, so this test
// uses the fixture's folder just as a place for files, not as the server.
TEST_F(TessalyRunTest, TheExampleTaskRunsToItsEnd)
{
    // The example as built, with its project made in a folder of this test's own, so
    // that other tests running the example meanwhile do not share the file.
    TaskConfig example;
    ASSERT_EQ(LoadTaskConfig(EXAMPLE_TASK_FILE, example, nullptr), 0);
    example.strProjectFile = m_server.Path("example.vzp");
    const std::string task = m_server.Path("example.vzt");
    ASSERT_EQ(SaveTaskConfig(task, example), 0);
    ASSERT_EQ(m_run.Run({QString::fromStdString(task)}), 0) << m_run.Err();
    const std::vector<std::string> lines = m_run.OutLines();
    // Must be fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "启动服务器...");
    EXPECT_EQ(lines.back(), "关闭服务器");
    EXPECT_THAT(m_run.Out().toStdString(), HasSubstr("工程任务结束"));
}

// When anythingSent is false, standard output must be empty, and outLine and sequenceEnds are not
// looked at.
struct FailureCase
{
    const char* name;
    std::string scenario; // empty: the fixture's scenario
    std::vector<TaskParam> params;
    const char* outLine; // a line on standard output; empty: none expected
    const char* errText; // on standard error
    bool anythingSent;   // whether the server was started at all
    bool sequenceEnds;   // whether the sequence logs its last line
};

// Adds WithParamInterface rather than deriving from TestWithParam, which would bring in
// testing::Test a second time beside the fixture's. The other parameterised suites here do the
// same.
class TessalyRunFailureTest : public TessalyRunTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(TessalyRunFailureTest, EndsWithExitCodeOne)
{
    const FailureCase& c = GetParam();
    if (!c.scenario.empty())
    {
        Scenario(c.scenario);
    }
    // Set before SaveTask, which writes the list and its new count to the file.
    m_task.params = c.params;
    ASSERT_EQ(m_run.Run({SaveTask()}), 1) << m_run.Err();
    if (c.anythingSent)
    {
        EXPECT_THAT(m_run.OutLines(), testing::Contains(std::string(c.outLine)));
        // Compares two truth values, so a case with sequenceEnds false also fails if the closing
        // line does turn up last.
        EXPECT_EQ(m_run.OutLines().back() == "关闭服务器", c.sequenceEnds);
    }
    else
    {
        EXPECT_TRUE(m_run.Out().isEmpty()) << m_run.Out().toStdString();
    }
    // An empty errText is contained in every text, so ServerDoesNotStart asks nothing of standard
    // error.
    EXPECT_THAT(m_run.Err(), HasSubstr(c.errText));
}

// The failures are ordered by how far the run gets. StatusUnreadable logs its sequence to the very
// end and still has to give exit code 1, because fewer than 12 devices passed. EmptyPropertyValue
// is refused before the server is started, hence its empty scenario and output line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyRunFailureTest,
    testing::Values(
        FailureCase{"ServerDoesNotStart",
                    R"({"CycleTimeMs": 5, "Faults": {"VX_StartService": {"Fail": true}}})",
                    {{"Operation", "Verify=1"}},
                    "启动服务器失败",
                    "",
                    true,
                    false},
        FailureCase{"PropertyRefused",
                    R"({"CycleTimeMs": 5, "Faults": {"VX_SetProjectParameter": {"Fail": true}}})",
                    {{"Operation", "Verify=1"}},
                    "设置工程参数...",
                    "设置工程参数错误 Operation:Verify=1",
                    true,
                    false},
        // The run ends as soon as the status cannot be read, short of the task count.
        FailureCase{"StatusUnreadable",
                    R"({"CycleTimeMs": 5, "Faults": {"VX_GetStatus": {"Fail": true}}})",
                    {{"Operation", "Verify=1"}},
                    "工程任务结束",
                    "ended before 12 devices passed",
                    true,
                    true},
        FailureCase{
            "EmptyPropertyValue", {}, {{"Operation", ""}}, "", "部分不能为空", false, false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The task file itself is good, so this counts as a failed run with exit code 1, not as a usage
// error with 2. Nothing may be logged, as the server was never started.
TEST_F(TessalyRunTest, ALibraryThatIsMissingIsNotLoaded)
{
    QFile::remove(MesLibraryIn(m_server.Dir()));
    ASSERT_EQ(m_run.Run({SaveTask()}), 1);
    EXPECT_TRUE(m_run.Out().isEmpty());
    EXPECT_THAT(m_run.Err(), HasSubstr("导出函数接口失败"));
}

struct StepsCase
{
    const char* name;
    QStringList options;
    std::vector<std::string> lines; // every line, in order, the counts left out
};

class TessalyRunStepsTest : public TessalyRunTest, public testing::WithParamInterface<StepsCase>
{
};

TEST_P(TessalyRunStepsTest, RunsTheChosenStepsOnly)
{
    const StepsCase& c = GetParam();
    // The task names a folder without a server, so the run only works through --server.
    m_task.strServerPath = "/nonexistent/server";
    // SaveTask runs here, after the server path was changed above, so the file really holds the
    // unusable folder.
    QStringList arguments{SaveTask(), "--server", QString::fromStdString(m_server.Folder())};
    ASSERT_EQ(m_run.Run(arguments + c.options), 0) << m_run.Err();
    std::vector<std::string> lines;
    for (const std::string& line : m_run.OutLines())
    {
        // A search from position 0 can match only at the start of the line, which makes this a
        // prefix test.
        if (line.rfind("Total:", 0) != 0)
        {
            lines.push_back(line);
        }
    }
    // Compares the whole list, so a line that is extra, missing or out of order fails, including
    // any from a step that was switched off.
    EXPECT_EQ(lines, c.lines);
}

const std::vector<std::string> kStart = {"启动服务器...", "启动服务器成功"};
const std::vector<std::string> kMake = {"设置工程参数...", "设置工程参数成功", "创建工程...",
                                        "创建工程成功",
                                        // The checksum of the fixture's data file.
                                        "当前校验值: 0x8AB9E262B32DA325, 目标校验值: 0x0"};
const std::vector<std::string> kLoad = {"加载工程...", "加载工程成功"};
const std::vector<std::string> kRun = {"启动工程任务...", "结束工程任务...", "工程任务结束"};

// Appends the parts in the order given. A single line can stand in braces beside the named lists:
// kStart with the closing line gives 2 + 1 = 3 lines, with kMake added 8, and with kLoad as well
// 10.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyRunStepsTest,
    testing::Values(
        StepsCase{"NoStep", {"--no-make", "--no-load", "--no-run"}, Join({kStart, {"关闭服务器"}})},
        // The last of two opposite switches counts.
        StepsCase{"MakeOnly",
                  {"--no-load", "--no-run", "--no-make", "--make"},
                  Join({kStart, kMake, {"关闭服务器"}})},
        StepsCase{"MakeAndLoad", {"--no-run"}, Join({kStart, kMake, kLoad, {"关闭服务器"}})}),
    [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });

// Both texts are parts to be found, and an empty one matches anything. "FOLDER" in an argument
// stands for the server folder.
struct ArgumentsCase
{
    const char* name;
    QStringList arguments; // "TASK" stands for a task file that can be run
    int exitCode;
    const char* outText; // on standard output
    const char* errText; // on standard error
};

class TessalyRunArgumentsTest : public TessalyRunTest,
                                public testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(TessalyRunArgumentsTest, GivesItsExitCode)
{
    const ArgumentsCase& c = GetParam();
    m_server.WriteFile("not-a-task.vzt", std::string(64, 'x'));
    // The size is 4 + 1,048,576 = 1,048,580 bytes, four more than 1 MiB, so it is just over the
    // limit. It begins with VXTK, unlike the file above, and has to be refused for its size.
    m_server.WriteFile("large.vzt", "VXTK" + std::string(1024 * 1024, 'x'));
    // Needed by MakeWithLoadDirectly alone, but set for every case. It does no harm to the others,
    // as they expect help, the version or a refusal and never a run.
    m_task.bLoadDirect = 1;
    QStringList arguments = c.arguments;
    // The replacement works inside each string, so "FOLDER/none.vzt" becomes a path below the
    // server folder. It respects case, which leaves "not-a-task.vzt" alone.
    arguments.replaceInStrings("TASK", SaveTask());
    arguments.replaceInStrings("FOLDER", QString::fromStdString(m_server.Folder()));
    EXPECT_EQ(m_run.Run(arguments), c.exitCode);
    EXPECT_THAT(m_run.Out().toStdString(), HasSubstr(c.outText));
    EXPECT_THAT(m_run.Err(), HasSubstr(c.errText));
    // The usage cases have an empty outText, which would match any output, so the empty standard
    // output needs a check of its own.
    if (c.exitCode == 2)
    {
        EXPECT_TRUE(m_run.Out().isEmpty()) << m_run.Out().toStdString();
    }
}

// The help names the library file that a server folder of this system holds.
TEST_F(TessalyRunTest, HelpNamesTheLibraryOfThisSystem)
{
    ASSERT_EQ(m_run.Run({"--help"}), 0);
    const QString library = QFileInfo(MesLibraryIn(".")).fileName();
    EXPECT_THAT(m_run.Out().toStdString(),
                HasSubstr("the server folder (holding " + library.toStdString() + ")"));
}

// Several cases fix how strictly arguments are read: "2s" is refused and not taken as 2, "-run" is
// not accepted for "--run", and an empty folder name gets a message of its own. A missing task
// file and a folder given as one must be told apart as "cannot be opened" and "cannot be read".
INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyRunArgumentsTest,
    testing::Values(
        ArgumentsCase{"Help", {"--help"}, 0, "Exit codes:", ""},
        ArgumentsCase{"Version", {"--version"}, 0, "tessaly-run 1.", ""},
        ArgumentsCase{"NoTask", {}, 2, "", "No task file given."},
        ArgumentsCase{"TwoTasks", {"TASK", "TASK"}, 2, "", "Only one task file"},
        ArgumentsCase{"UnknownOption", {"TASK", "--fast"}, 2, "", "fast"},
        ArgumentsCase{"SingleDash", {"TASK", "-run"}, 2, "", "Unknown option"},
        ArgumentsCase{"ServerWithoutFolder", {"TASK", "--server"}, 2, "", "server"},
        ArgumentsCase{"EmptyServer", {"TASK", "--server", ""}, 2, "", "is empty"},
        ArgumentsCase{"EmmcAnswerUnknown", {"TASK", "--emmc-answer", "yes"}, 2, "", "ok or cancel"},
        ArgumentsCase{"ConventionUnknown",
                      {"TASK", "--convention", "fastcall"},
                      2,
                      "",
                      "--convention takes cdecl or stdcall, not \"fastcall\"."},
        ArgumentsCase{"ProbeWithATask", {"TASK", "--probe", "FOLDER"}, 2, "", "no task file"},
        ArgumentsCase{"EmptyProbe", {"--probe", ""}, 2, "", "--probe is empty"},
        ArgumentsCase{"TimeoutZero", {"TASK", "--timeout", "0"}, 2, "", "--timeout takes"},
        ArgumentsCase{"TimeoutNotANumber", {"TASK", "--timeout", "2s"}, 2, "", "--timeout takes"},
        ArgumentsCase{"TaskMissing", {"FOLDER/none.vzt"}, 2, "", "cannot be opened"},
        ArgumentsCase{"NotATask", {"FOLDER/not-a-task.vzt"}, 2, "", "不是Quendry的Task配置"},
        ArgumentsCase{"TaskTooLarge", {"FOLDER/large.vzt"}, 2, "", "larger than the 1 MiB"},
        ArgumentsCase{"TaskIsAFolder", {"FOLDER"}, 2, "", "cannot be read"},
        // The task loads a made project, which leaves nothing to make.
        ArgumentsCase{"MakeWithLoadDirectly", {"TASK", "--make"}, 2, "", "--make cannot be used"}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST_F(TessalyRunTest, JsonLinesCarryTimeSourceAndText)
{
    // One second earlier than now, which leaves some slack for the times in the output that are
    // checked against it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // An empty value has the task refused before the server starts. Without --json that message
    // goes to standard error, as EmptyPropertyValue shows; with it, the message must be a line on
    // standard output.
    m_task.params = {{"Operation", ""}};
    ASSERT_EQ(m_run.Run({SaveTask(), "--no-run", "--json"}), 1);
    m_task.params = {{"Operation", "Verify=1"}};
    // A second process object keeps the first run's output for the checks below. The first run has
    // ended by now, so its task file may be overwritten.
    CRunProcess second(kRunner);
    ASSERT_EQ(second.Run({SaveTask(), "--no-run", "--json", "--timestamps"}), 0) << second.Err();
    EXPECT_TRUE(m_run.Err().empty() && second.Err().empty()) << m_run.Err() << second.Err();

    // The refused task's prompt, then every line of the other run.
    std::vector<std::string> lines = m_run.OutLines();
    const std::vector<std::string> more = second.OutLines();
    lines.insert(lines.end(), more.begin(), more.end());
    JsonOutput output;
    // A fatal failure inside the helper returns only from the helper, so this macro is needed to
    // stop the test before it reads half-filled output.
    ASSERT_NO_FATAL_FAILURE(ReadJsonOutputLines(lines, before, output));
    const std::vector<std::string>& sources = output.sources;
    const std::vector<std::string>& texts = output.texts;
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(sources.front(), "prompt");
    EXPECT_THAT(texts.front(), HasSubstr("部分不能为空"));
    EXPECT_EQ(texts[1], "启动服务器...");
    EXPECT_EQ(texts.back(), "关闭服务器");
    // The first source is the prompt, so the count starts at the second: of n lines, the other n -
    // 1 must all come from the log.
    EXPECT_EQ(std::count(sources.begin() + 1, sources.end(), "log"),
              static_cast<std::ptrdiff_t>(sources.size() - 1));
}

TEST_F(TessalyRunTest, TimestampsComeBeforeEveryLineInOrder)
{
    ASSERT_EQ(m_run.Run({SaveTask(), "--no-make", "--no-load", "--no-run", "--timestamps"}), 0)
        << m_run.Err();
    // Group 1 is the time with exactly three digits of milliseconds, and group 2 is the text after
    // one space.
    const std::regex stamped(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (.*))");
    std::vector<std::string> texts;
    std::string lastTime;
    for (const std::string& line : m_run.OutLines())
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, stamped)) << line;
        // The time has a fixed width with its largest unit first, so comparing text compares time:
        // "09:59:59.999" sorts before "10:00:00.000". Equal times are allowed, and the empty
        // lastTime at the start is below any of them.
        EXPECT_GE(match[1].str(), lastTime) << line;
        lastTime = match[1].str();
        texts.push_back(match[2].str());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"启动服务器...", "启动服务器成功", "关闭服务器"}));
}

struct EmmcCase
{
    const char* name;
    const char* answer;
    int exitCode;
    std::size_t answered; // prompts answered on standard error
    const char* lastLine; // the last log line before the server is stopped
};

class TessalyRunEmmcTest : public TessalyRunTest, public testing::WithParamInterface<EmmcCase>
{
};

TEST_P(TessalyRunEmmcTest, AnswersBothPrompts)
{
    const EmmcCase& c = GetParam();
    // With loading and running switched off, only making the project is left, so both prompts come
    // from that step.
    ASSERT_EQ(m_run.Run({SaveTask(), "--no-load", "--no-run", "--emmc-answer", c.answer}),
              c.exitCode)
        << m_run.Err();
    const std::string err = m_run.Err();
    std::size_t answered = 0;
    // Goes on one character past each match until none is left, which counts every answered
    // prompt.
    for (std::size_t at = err.find("(answered"); at != std::string::npos;
         at = err.find("(answered", at + 1))
    {
        ++answered;
    }
    EXPECT_EQ(answered, c.answered) << err;
    EXPECT_THAT(err, HasSubstr("放置到SKT1的位置"));
    EXPECT_EQ(m_run.OutLines().back(), c.lastLine);
}

// Ok answers both prompts and the run ends normally. Cancel ends the making at the first prompt,
// so only one answer is seen, the exit code is 1 and the last line is the cancellation.
INSTANTIATE_TEST_SUITE_P(Cases, TessalyRunEmmcTest,
                         testing::Values(EmmcCase{"Ok", "ok", 0, 2, "关闭服务器"},
                                         EmmcCase{"Cancel", "cancel", 1, 1, "制作母片被取消"}),
                         [](const testing::TestParamInfo<EmmcCase>& info)
                         { return info.param.name; });

struct BoundCase
{
    const char* name;
    std::string scenario;
    QStringList options;
};

class TessalyRunBoundTest : public TessalyRunTest, public testing::WithParamInterface<BoundCase>
{
};

// Lots that never reach the task count: the time limit stops them as Ctrl-C does.
// A run without the limit would pass the deadline below.
TEST_P(TessalyRunBoundTest, EndsWhenItsTimeLimitRunsOut)
{
    const BoundCase& c = GetParam();
    Scenario(c.scenario);
    // The program gets 2 seconds and the test waits up to 20, so a time limit that does not work
    // shows up as a failure here and not as a hang. The list is spelled out as a QStringList
    // because a bare braced list cannot be an operand of +.
    m_run.Start(QStringList{SaveTask(), "--timeout", "2"} + c.options);
    ASSERT_EQ(m_run.Finish(20000), 1) << m_run.Err();
    const std::string err = m_run.Err();
    EXPECT_THAT(err, HasSubstr("The time limit of 2 s ran out."));
    EXPECT_THAT(err, HasSubstr("The server was stopped."));
    EXPECT_THAT(m_run.OutLines(), testing::Contains(std::string("工程任务结束")));
}

// Each case keeps the count of passed devices from reaching 12 in its own way. The first breaks
// the reports that come by callback, hence its --callback; the next two break the polled status.
// AdapterLimit answers properly, but its only site has one socket with a limit of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TessalyRunBoundTest,
    testing::Values(
        BoundCase{"YieldChangeNotJson",
                  R"({"CycleTimeMs": 5, "Faults": {"YieldChange": {"Malformed": "NotJson"}}})",
                  {"--callback"}},
        BoundCase{"StatusNotParsed",
                  R"({"CycleTimeMs": 5, "Faults": {"VX_GetStatus": {"Malformed": "NotJson"}}})",
                  {}},
        BoundCase{"StatusWithoutPass",
                  R"({"CycleTimeMs": 5,
                      "Faults": {"VX_GetStatus": {"Malformed": "MissingMember"}}})",
                  {}},
        BoundCase{"AdapterLimit",
                  R"({"CycleTimeMs": 5, "FailRate": 0,
                      "Sites": [{"Alias": "Site01", "Sockets": 1, "AdapterLimit": 3}]})",
                  {}}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

// A step that never looks at the stop request (a project that takes a minute to make)
// is ended one second past the time limit, with the server stopped under it.
TEST_F(TessalyRunTest, TimeLimitEndsAStepThatIgnoresTheStopRequest)
{
    // The delay of 60 s is far beyond both the time limit and the 20 s allowed below, so ending in
    // time proves that the program did not wait for the call to return.
    Scenario(R"({"Faults": {"VX_CreateProject": {"DelayMs": 60000}}})");
    m_run.Start(QStringList{SaveTask(), "--timeout", "2"});
    ASSERT_EQ(m_run.Finish(20000), 1) << m_run.Err();
    const std::string err = m_run.Err();
    EXPECT_THAT(err, HasSubstr("The time limit of 2 s ran out."));
    EXPECT_THAT(err, HasSubstr("did not end within 1 s of the time limit"));
    EXPECT_THAT(err, HasSubstr("The server was stopped."));
}

// Names one way for the report to be lost and the log line that tells of it.
struct ReportCase
{
    const char* name;
    std::string scenario;
    bool reportPathIsFolder; // the report cannot be written
    const char* outLine;
};

class TessalyRunReportTest : public TessalyRunTest, public testing::WithParamInterface<ReportCase>
{
};

TEST_P(TessalyRunReportTest, AReportNotSavedFailsTheRun)
{
    const ReportCase& c = GetParam();
    Scenario(c.scenario);
    if (c.reportPathIsFolder)
    {
        // A folder standing at the report's own path keeps a file from being written there. The
        // name is the project file with "_Report.txt" added, so lot.vzp gives lot.vzp_Report.txt.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_task.strProjectFile + "_Report.txt")));
    }
    // A fail rate of 0 lets the lot itself pass, so the exit code of 1 comes from the lost report.
    ASSERT_EQ(m_run.Run({SaveTask(), "--save-report"}), 1) << m_run.Err();
    EXPECT_THAT(m_run.OutLines(), testing::Contains(std::string(c.outLine)));
    EXPECT_THAT(m_run.Err(), HasSubstr("The production report was not saved."));
}

INSTANTIATE_TEST_SUITE_P(Cases, TessalyRunReportTest,
                         testing::Values(ReportCase{"NotWritten",
                                                    R"({"CycleTimeMs": 5, "FailRate": 0})", true,
                                                    "保存报告失败"},
                                         ReportCase{"NotGot",
                                                    R"({"CycleTimeMs": 5, "FailRate": 0,
                                   "Faults": {"VX_GetReport_Json": {"Fail": true}}})",
                                                    false, "获取报告失败"}),
                         [](const testing::TestParamInfo<ReportCase>& info)
                         { return info.param.name; });

// The counterpart to NotWritten: the same scenario without the folder in the way must give exit
// code 0 and leave the file.
TEST_F(TessalyRunTest, ASavedReportPasses)
{
    Scenario(R"({"CycleTimeMs": 5, "FailRate": 0})");
    ASSERT_EQ(m_run.Run({SaveTask(), "--save-report"}), 0) << m_run.Err();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_task.strProjectFile + "_Report.txt")));
}

TEST_F(TessalyRunTest, CtrlCStopsTheTaskAndTheServer)
{
    // A lot that would take minutes.
    Scenario(R"({"CycleTimeMs": 100, "FailRate": 0})");
    // Large enough that the lot cannot finish by itself within the 20 s allowed below, so the end
    // must come from the interrupt.
    m_task.nTaskCount = 1000000;
    m_run.Start({SaveTask(), "--callback"});
    // The first count shows that the lot is running. An interrupt sent earlier would stop some
    // other step.
    ASSERT_TRUE(m_run.WaitForOutput("Total:")) << m_run.Out().toStdString() << m_run.Err();
    if (!m_run.Interrupt())
    {
        GTEST_SKIP() << kNoInterrupt;
    }
    EXPECT_EQ(m_run.Finish(20000), 1) << m_run.Err();
    const std::vector<std::string> lines = m_run.OutLines();
    EXPECT_THAT(lines, testing::Contains(std::string("结束工程任务...")));
    EXPECT_THAT(lines, testing::Contains(std::string("工程任务结束")));
    // A stop that was asked for gives exit code 1 but must not be logged as a failed task.
    EXPECT_THAT(lines, Not(testing::Contains(std::string("执行工程任务失败"))));
    const std::string err = m_run.Err();
    EXPECT_THAT(err, HasSubstr("Stop requested"));
    EXPECT_THAT(err, HasSubstr("The server was stopped."));
}

TEST_F(TessalyRunTest, ASecondCtrlCEndsWithoutWaitingForTheServer)
{
    // Making the project would take a minute, and that wait does not look at stops.
    Scenario(R"({"CycleTimeMs": 5, "Faults": {"VX_CreateProject": {"DelayMs": 60000}}})");
    m_run.Start({SaveTask()});
    // Waits until the slow step has begun, so that the interrupt meets the call that does not look
    // at stops.
    ASSERT_TRUE(m_run.WaitForOutput("创建工程...")) << m_run.Err();
    if (!m_run.Interrupt())
    {
        GTEST_SKIP() << kNoInterrupt;
    }
    // The second interrupt may be sent only after the first was noticed; otherwise the two might
    // not be told apart.
    ASSERT_TRUE(m_run.WaitForOutput("Stop requested", true)) << m_run.Err();
    // Fatal and not a skip, since the first interrupt has shown that this system can send one.
    ASSERT_TRUE(m_run.Interrupt());
    EXPECT_EQ(m_run.Finish(20000), 1) << m_run.Err();
    EXPECT_THAT(m_run.Err(), HasSubstr("without waiting"));
    // The success line would mean that the program had sat out the minute for the call to return.
    EXPECT_THAT(m_run.Out().toStdString(), Not(HasSubstr("创建工程成功")));
}

} // namespace
