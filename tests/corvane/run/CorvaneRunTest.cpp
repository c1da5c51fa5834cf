#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/output/JsonOutputLines.h"
#include "tests/support/system/ProcessInterrupt.h"
#include "tests/support/system/Processes.h"
#include "tests/support/system/RunProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

const QString kRunner = CORVANE_RUN;

// A copy of the simulator's server program in a folder of its own, beside a fast
// scenario in which no device fails, and a port no other test uses.
class CorvaneRunTest : public testing::Test
{
public:
    CorvaneRunTest()
    {
        EXPECT_TRUE(QFile::copy(SIM_SERVER, Server()));
        Scenario(R"({"CycleTimeMs": 5, "FailRate": 0})");
    }

    // Replaces the whole scenario file, since WriteOnly truncates it; the QFile destructor closes
    // it before the method returns. A failed ASSERT leaves only this method, not the calling test.
    void Scenario(const std::string& json)
    {
        QFile file(m_dir.filePath("orvanta-sim.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.data(), static_cast<qint64>(json.size()));
    }

    // The copy keeps the program file's own name, with the suffix the system gives it.
    QString Server() const { return m_dir.filePath(QFileInfo(SIM_SERVER).fileName()); }

    // The arguments of a whole job, followed by `more`.
    QStringList Arguments(const QStringList& more = {}) const
    {
        return QStringList{"--server",      Server(), "--project",
                           EXAMPLE_PROJECT, "--port", QString::number(m_port)} +
               more;
    }

    // Declared before m_run, so the folder is removed only after m_run has been destroyed.
    QTemporaryDir m_dir;
    quint16 m_port = CServerScript::FreePort();
    CRunProcess m_run{kRunner};
};

struct JobCase
{
    // Becomes part of the test's name, so GoogleTest wants it unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    QStringList options;
    std::vector<std::string> results; // the job result lines, in site order
};

class CorvaneRunJobTest : public CorvaneRunTest, public testing::WithParamInterface<JobCase>
{
};

// The exact result lines come from standard output, the progress messages from standard error; the
// settings file beside the runner is compared before and after the run.
TEST_P(CorvaneRunJobTest, EndsWithZeroWhenEverySiteSucceeded)
{
    const JobCase& c = GetParam();
    const QFileInfo besideRunner(QFileInfo(kRunner).dir().filePath("DemoCfg.ini"));
    // Read before the run. QFileInfo keeps what it has read, which is why the check at the end
    // uses a second object for the same path.
    const QDateTime settingsBefore = besideRunner.lastModified();
    ASSERT_EQ(m_run.Run(Arguments(c.options)), 0) << m_run.Err();

    std::vector<std::string> results;
    for (const std::string& line : m_run.OutLines())
    {
        if (line.find(" job result: ") != std::string::npos)
        {
            results.push_back(line);
        }
    }
    EXPECT_EQ(results, c.results);
    const std::string err = m_run.Err();
    for (const char* text : {"服务器启动成功", "工程加载成功", "所有站点初始工作环境成功",
                             "Every site completed the job with result 0.", "服务器关闭成功"})
    {
        EXPECT_THAT(err, HasSubstr(text));
    }
    EXPECT_TRUE(NoProcessLeft(Server()));
    // No settings file is written.
    QFileInfo after(besideRunner.filePath());
    EXPECT_EQ(after.exists(), besideRunner.exists());
    // Without a settings file both times are invalid, and two invalid times compare equal.
    EXPECT_EQ(after.lastModified(), settingsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorvaneRunJobTest,
    testing::Values(
        JobCase{
            "EverySite", {}, {"Site01 job result: 0x00000000", "Site02 job result: 0x00000000"}},
        JobCase{"ChosenSite", {"--sites", "Site02|"}, {"Site02 job result: 0x00000000"}},
        // A last alias without its "|" is one all the same, not a list of none that
        // would connect every site.
        JobCase{"LastAliasWithoutBar", {"--sites", "Site01"}, {"Site01 job result: 0x00000000"}},
        JobCase{"OtherFunction",
                {"--function", "Verify", "--sites", "Site01|"},
                {"Site01 job result: 0x00000000"}}),
    [](const testing::TestParamInfo<JobCase>& info) { return info.param.name; });

struct FailureCase
{
    const char* name;
    // Replaces the fixture's scenario completely, so a CycleTimeMs or FailRate the case needs has
    // to be repeated here.
    std::string scenario;
    QStringList options;
    const char* errText; // the line that tells why
};

class CorvaneRunFailureTest : public CorvaneRunTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(CorvaneRunFailureTest, EndsWithOneAndNoServerLeft)
{
    const FailureCase& c = GetParam();
    Scenario(c.scenario);
    ASSERT_EQ(m_run.Run(Arguments(c.options)), 1) << m_run.Err();
    EXPECT_THAT(m_run.Err(), HasSubstr(c.errText));
    EXPECT_THAT(m_run.Err(), Not(HasSubstr("Every site completed")));
    // A server that went away is not read after its socket closed.
    EXPECT_THAT(m_run.Err(), Not(HasSubstr("QIODevice")));
    EXPECT_TRUE(NoProcessLeft(Server()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorvaneRunFailureTest,
    testing::Values(
        FailureCase{"ServerDoesNotStart",
                    R"({"Faults": {"StartServer": {"Fail": true}}})",
                    {},
                    "did not start"},
        FailureCase{"NoSiteMatches",
                    R"({"CycleTimeMs": 5})",
                    {"--sites", "Site09|"},
                    "No site is connected."},
        FailureCase{"ProjectNotLoaded",
                    R"({"CycleTimeMs": 5, "Faults": {"LoadProject": {"Fail": true}}})",
                    {},
                    "was not loaded"},
        FailureCase{"OneSiteNotInitialised",
                    R"({"CycleTimeMs": 5, "FailRate": 0,
                        "Faults": {"InitSiteEnv": {"Fail": true, "alias": "Site02"}}})",
                    {},
                    "Site02 is not initialised"},
        FailureCase{"FunctionRefused",
                    R"({"CycleTimeMs": 5})",
                    {"--function", "Dance"},
                    "did not take the job Dance"},
        FailureCase{"OneSiteJobFails",
                    R"({"CycleTimeMs": 5, "FailRate": 0,
                        "Faults": {"DoJob": {"Fail": true, "alias": "Site02"}}})",
                    {},
                    "1 of 2 sites did not complete the job"},
        FailureCase{"ServerDiesMidJob",
                    R"({"CycleTimeMs": 50, "Faults": {"DoJob": {"ExitMidJob": true}}})",
                    {},
                    "The server ended or closed the connection while waiting for the job "
                    "results."},
        FailureCase{"ConnectionDroppedOnLoad",
                    R"({"CycleTimeMs": 5, "Faults": {"LoadProject": {"DropConnection": true}}})",
                    {},
                    "启动工程加载失败"},
        FailureCase{"ConnectionDroppedOnConnect",
                    R"({"CycleTimeMs": 5,
                        "Faults": {"SiteScanAndConnect": {"DropConnection": true}}})",
                    {},
                    "The server ended or closed the connection while waiting for the sites' "
                    "connection."},
        FailureCase{"ConnectionDroppedOnLoadIsSaid",
                    R"({"CycleTimeMs": 5, "Faults": {"LoadProject": {"DropConnection": true}}})",
                    {},
                    "The server ended or closed the connection while waiting for the project's "
                    "load."},
        FailureCase{"LoadResultCut",
                    R"({"CycleTimeMs": 5, "Faults": {"LoadProject": {"Malformed": "Truncated"}}})",
                    {},
                    "The server's \"SetLoadResult\" could not be read, so the wait for the "
                    "project's load result ended."},
        FailureCase{"InitResultCut",
                    R"({"CycleTimeMs": 5, "Faults": {"InitSiteEnv": {"Malformed": "Truncated"}}})",
                    {},
                    "The server's \"SetInitResult\" could not be read, so the wait for the "
                    "sites' initialisation result ended."},
        FailureCase{"TimeRunsOut",
                    R"({"CycleTimeMs": 3600000})",
                    {"--timeout", "3"},
                    "The time limit of 3 s ran out while waiting for"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The control's own line on a failed start is Chinese and names the Chinese path
// given; it reaches standard error as the UTF-8 text that the runner's lines are, not
// in the system's narrow code page ("?" for every Chinese character where that is not
// code page 936), and the path as given, not as the narrow arguments hold it.
TEST_F(CorvaneRunTest, AFailedStartIsToldInChineseOnStandardError)
{
    const QString missing = m_dir.filePath("没有的服务器.exe");
    ASSERT_EQ(m_run.Run({"--server", missing, "--project", EXAMPLE_PROJECT, "--port",
                         QString::number(m_port)}),
              1);
    EXPECT_THAT(m_run.Err(), HasSubstr("服务器程序无法执行"));
    EXPECT_THAT(m_run.Err(), HasSubstr(QDir::toNativeSeparators(missing).toStdString()));
    EXPECT_THAT(m_run.Err(), HasSubstr("服务器启动失败"));
}

struct BoundCase
{
    const char* name;
    std::string scenario;
    const char* errText; // the line that tells why
};

class CorvaneRunBoundTest : public CorvaneRunTest, public testing::WithParamInterface<BoundCase>
{
};

// The time limit holds whatever the server does: a run that waited out the
// server's stalls would pass the deadline below.
TEST_P(CorvaneRunBoundTest, EndsWithinItsTimeLimit)
{
    const BoundCase& c = GetParam();
    Scenario(c.scenario);
    m_run.Start(Arguments({"--timeout", "2"}));
    ASSERT_EQ(m_run.Finish(15000), 1) << m_run.Err();
    EXPECT_THAT(m_run.Err(), HasSubstr(c.errText));
    EXPECT_TRUE(NoProcessLeft(Server()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorvaneRunBoundTest,
    testing::Values(
        BoundCase{"SlowStart", R"({"Faults": {"StartServer": {"DelayMs": 20000}}})",
                  "The time limit of 2 s ran out while waiting for the server's start."},
        BoundCase{"SlowScanAndLoad",
                  R"({"Faults": {"SiteScanAndConnect": {"DelayMs": 9000},
                                 "LoadProject": {"DelayMs": 9000}}})",
                  "The time limit of 2 s ran out while waiting for the sites' connection."},
        BoundCase{"EverySiteAnswersTheJobLate",
                  R"({"SiteCount": 8, "CycleTimeMs": 5, "Faults": {"DoJob": {"DelayMs": 9000}}})",
                  "The time limit of 2 s ran out while waiting for the job results."},
        BoundCase{"SlowStop",
                  R"({"CycleTimeMs": 5, "FailRate": 0,
                      "Faults": {"SiteDisconnect": {"DelayMs": 9000}}})",
                  "The server did not stop within the time limit and was ended."}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST_F(CorvaneRunTest, ASecondCtrlCEndsTheRunAtOnce)
{
    // A job that would take an hour, and sites that take a minute to disconnect.
    Scenario(R"({"CycleTimeMs": 3600000, "Faults": {"SiteDisconnect": {"DelayMs": 60000}}})");
    m_run.Start(Arguments());
    ASSERT_TRUE(m_run.WaitForOutput("所有站点初始工作环境成功", true)) << m_run.Err();
    if (!m_run.Interrupt())
    {
        GTEST_SKIP() << kNoInterrupt;
    }
    ASSERT_TRUE(m_run.WaitForOutput("Stopped while waiting for the job results.", true))
        << m_run.Err();
    ASSERT_TRUE(m_run.Interrupt());
    EXPECT_EQ(m_run.Finish(15000), 1) << m_run.Err();
    EXPECT_THAT(m_run.Err(),
                HasSubstr("Stopped again: the server was ended without waiting for it."));
    EXPECT_TRUE(NoProcessLeft(Server()));
}

// The runner, killed while its server is still starting.
class CorvaneRunStartingServerTest : public CorvaneRunTest
{
public:
    // Starts the runner against a server that takes 20 s to start, and gives that
    // server's process id once it runs.
    void StartRunner(qint64& server)
    {
        Scenario(R"({"Faults": {"StartServer": {"DelayMs": 20000}}})");
        m_run.Start(Arguments());
        std::vector<qint64> servers;
        ASSERT_TRUE(QTest::qWaitFor(
            [&]
            {
                servers = ProcessesOf(Server());
                return !servers.empty();
            },
            10000));
        ASSERT_EQ(servers.size(), 1u);
        server = servers.front();
    }
};

// The server starts as a fresh program would, so that it can be stopped as one.
TEST_F(CorvaneRunStartingServerTest, TheServerNeitherBlocksNorIgnoresSignals)
{
    qint64 server = 0;
    ASSERT_NO_FATAL_FAILURE(StartRunner(server));
    const std::optional<bool> fresh = StartsWithFreshSignals(server);
    if (!fresh)
    {
        GTEST_SKIP() << kNoSignalMasks;
    }
    EXPECT_TRUE(*fresh);
}

TEST_F(CorvaneRunStartingServerTest, TheServerDiesWithTheRunner)
{
    qint64 server = 0;
    ASSERT_NO_FATAL_FAILURE(StartRunner(server));
    ASSERT_TRUE(KillProcess(m_run.Pid()));
    EXPECT_EQ(m_run.Finish(10000), -1);
    EXPECT_TRUE(NoProcessLeft(Server()));
}

// The failure code itself is not fixed: Site01 must have a result line, but not the one with eight
// zeros. Site02 still reports success although the run as a whole ends with 1.
TEST_F(CorvaneRunTest, JobFailureLogsTheResultOfEachSite)
{
    Scenario(R"({"CycleTimeMs": 5, "Faults": {"DoJob": {"Fail": true, "alias": "Site01"}}})");
    ASSERT_EQ(m_run.Run(Arguments()), 1) << m_run.Err();
    const std::vector<std::string> lines = m_run.OutLines();
    EXPECT_THAT(lines, Contains("Site02 job result: 0x00000000"));
    EXPECT_THAT(lines, Not(Contains("Site01 job result: 0x00000000")));
    EXPECT_THAT(lines, Contains(testing::StartsWith("Site01 job result: 0x")));
}

struct ArgumentsCase
{
    const char* name;
    QStringList arguments; // "SERVER" and "PROJECT" stand for ones that work
    int exitCode;
    // An empty text sets no condition, because every string contains it; this holds for errText as
    // well.
    const char* outText; // on standard output
    const char* errText; // on standard error
};

class CorvaneRunArgumentsTest : public CorvaneRunTest,
                                public testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(CorvaneRunArgumentsTest, GivesItsExitCode)
{
    const ArgumentsCase& c = GetParam();
    QStringList arguments = c.arguments;
    // The replacement is case-sensitive and works inside each string, so the option "--server"
    // stays as it is.
    arguments.replaceInStrings("SERVER", Server());
    arguments.replaceInStrings("PROJECT", EXAMPLE_PROJECT);
    EXPECT_EQ(m_run.Run(arguments), c.exitCode);
    EXPECT_THAT(m_run.Out().toStdString(), HasSubstr(c.outText));
    EXPECT_THAT(m_run.Err(), HasSubstr(c.errText));
    if (c.exitCode == 2)
    {
        EXPECT_TRUE(m_run.Out().isEmpty()) << m_run.Out().toStdString();
    }
    EXPECT_TRUE(NoProcessLeft(Server()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorvaneRunArgumentsTest,
    testing::Values(
        ArgumentsCase{"Help", {"--help"}, 0, "Exit codes:", ""},
        ArgumentsCase{"Version", {"--version"}, 0, "corvane-run 1.", ""},
        ArgumentsCase{"Nothing", {}, 2, "", "No server program given"},
        ArgumentsCase{"NoProject", {"--server", "SERVER"}, 2, "", "No project file given"},
        ArgumentsCase{"PortZero",
                      {"--server", "SERVER", "--project", "PROJECT", "--port", "0"},
                      2,
                      "",
                      "--port takes"},
        ArgumentsCase{"PortTooHigh",
                      {"--server", "SERVER", "--project", "PROJECT", "--port", "65536"},
                      2,
                      "",
                      "--port takes"},
        ArgumentsCase{"PortNotANumber",
                      {"--server", "SERVER", "--project", "PROJECT", "--port", "6o000"},
                      2,
                      "",
                      "--port takes"},
        ArgumentsCase{"TimeoutZero",
                      {"--server", "SERVER", "--project", "PROJECT", "--timeout", "0"},
                      2,
                      "",
                      "--timeout takes"},
        ArgumentsCase{"TimeoutNegative",
                      {"--server", "SERVER", "--project", "PROJECT", "--timeout", "-5"},
                      2,
                      "",
                      "--timeout takes"},
        ArgumentsCase{"EmptyFunction",
                      {"--server", "SERVER", "--project", "PROJECT", "--function", ""},
                      2,
                      "",
                      "is empty"},
        ArgumentsCase{"UnknownOption",
                      {"--server", "SERVER", "--project", "PROJECT", "--fast"},
                      2,
                      "",
                      "fast"},
        ArgumentsCase{"StrayArgument",
                      {"--server", "SERVER", "--project", "PROJECT", "Site01"},
                      2,
                      "",
                      "Unexpected argument \"Site01\""},
        ArgumentsCase{"PortWithoutValue", {"--server", "SERVER", "--port"}, 2, "", "port"},
        ArgumentsCase{"ProbeWithAJobsOptions",
                      {"--probe", "--server", "SERVER", "--project", "PROJECT"},
                      2,
                      "",
                      "--probe takes no other option than --json"}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST_F(CorvaneRunTest, JsonLinesCarryTimeSourceAndText)
{
    // Moved back by one second, so a time stamp cut to whole seconds does not seem to lie before
    // the run.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(m_run.Run(Arguments({"--json", "--sites", "Site01|"})), 0) << m_run.Err();
    EXPECT_TRUE(m_run.Err().empty()) << m_run.Err();
    JsonOutput output;
    // A fatal failure inside the helper would only end the helper; the wrapper ends the test as
    // well, before half-filled lists are used.
    ASSERT_NO_FATAL_FAILURE(ReadJsonOutputLines(m_run.OutLines(), before, output));
    const std::vector<std::string>& sources = output.sources;
    const std::vector<std::string>& texts = output.texts;
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(sources.front(), "prompt");
    EXPECT_EQ(texts.front(), "服务器启动成功");
    EXPECT_EQ(texts.back(), "服务器关闭成功");
    EXPECT_THAT(texts, Contains("Connected sites: Site01."));
    const auto result = std::find(texts.begin(), texts.end(), "Site01 job result: 0x00000000");
    ASSERT_NE(result, texts.end());
    // sources and texts run in parallel: an entry found at texts[5], say, has its source at
    // sources[5].
    EXPECT_EQ(sources[static_cast<std::size_t>(result - texts.begin())], "log");
    EXPECT_THAT(sources, Contains("runner"));
}

TEST_F(CorvaneRunTest, CtrlCStopsTheJobAndTheServer)
{
    // A job that would take an hour.
    Scenario(R"({"CycleTimeMs": 3600000})");
    m_run.Start(Arguments());
    ASSERT_TRUE(m_run.WaitForOutput("所有站点初始工作环境成功", true)) << m_run.Err();
    if (!m_run.Interrupt())
    {
        GTEST_SKIP() << kNoInterrupt;
    }
    EXPECT_EQ(m_run.Finish(20000), 1) << m_run.Err();
    const std::string err = m_run.Err();
    EXPECT_THAT(err, HasSubstr("Stopped while waiting for the job results."));
    EXPECT_THAT(err, HasSubstr("服务器关闭成功"));
    EXPECT_TRUE(NoProcessLeft(Server()));
}

} // namespace
