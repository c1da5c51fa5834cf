/*
 * Checks a production run from its start to the task stop, and the status, programmer information
 * and report steps it is made of. The recording library is scripted with texts and results, a
 * CProductionRun works on the fixture's workflow, and the tests compare the return value, the log
 * lines, the library calls and the report file. A run reads programmer information if asked,
 * starts the project, polls the status until enough devices passed or a reading fails, saves the
 * report if asked, and stops the project. Most tests call it directly; the last goes through the
 * worker.
 */
#include "tessaly/mes/ProductionRun.h"

#include "tests/support/system/FileSizeLimit.h"
#include "tests/tessaly/mes/WorkflowFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace
{

const std::string kStarting = "启动工程任务...";
const std::string kEnding = "结束工程任务...";
const std::string kEnded = "工程任务结束";

// The plain status format: counts inside one quoted text, as in [{"Total:4;Pass:4;Fail:0"}, with
// no closing bracket. It is not valid JSON.
std::string Plain(int total, int pass, int fail)
{
    return "[{\"Total:" + std::to_string(total) + ";Pass:" + std::to_string(pass) +
           ";Fail:" + std::to_string(fail) + "\"}";
}

std::string Json(int total, int pass, int fail)
{
    return "{\"Total\":" + std::to_string(total) + ",\"Pass\":" + std::to_string(pass) +
           ",\"Fail\":" + std::to_string(fail) + "}";
}

class ProductionRunTest : public CWorkflowFixture
{
public:
    ProductionRunTest() { Workflow().m_strProjectFile = m_dir.filePath("x.vzp").toStdString(); }

    // The report's name is the whole project file name, extension included, with _Report.txt
    // added.
    std::string ReportPath() const { return m_dir.filePath("x.vzp_Report.txt").toStdString(); }

    std::string ReadReport() const
    {
        QFile file(QString::fromStdString(ReportPath()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    // Scripts `function` to return `texts` in turn, the last one for good.
    void Script(const std::string& function, const Lines& texts)
    {
        // At least one text is required, since front() of an empty list is undefined. The first
        // replaces the function's output and the others queue behind it.
        m_full.SetOutput(function, texts.front());
        for (std::size_t i = 1; i < texts.size(); ++i)
        {
            m_full.PushOutput(function, texts[i]);
        }
    }

    // Passed to RunProjectTask by the direct tests. The worker test sets the count in the
    // workflow's own task instead.
    TaskConfig m_task;
    QTemporaryDir m_dir;
};

struct RunCase
{
    const char* name;
    std::function<void(ProductionRunTest&)> setup;
    int target;
    int result;
    Lines lines;
    Lines calls;
};

class ProductionRun : public ProductionRunTest, public testing::WithParamInterface<RunCase>
{
};

TEST_P(ProductionRun, FollowsTheYieldToItsEnd)
{
    const RunCase& c = GetParam();
    c.setup(*this);
    // Set after the setup has run, so the case's target is the one that counts.
    m_task.nTaskCount = c.target;

    EXPECT_EQ(CProductionRun(Workflow()).RunProjectTask(m_task), c.result);

    EXPECT_EQ(m_capture.Lines(), c.lines);
    EXPECT_EQ(m_full.Calls(), c.calls);
}

// The number is the buffer size passed to the library, so a change of the buffer shows up in these
// records.
const std::string kStatus = "VX_GetStatus(4096)";
const std::string kStatusJson = "VX_GetStatus_Json(4096)";

// A count line is logged when Total differs from the reading before, and once more when the target
// is reached, which is why a run that ends on its first reading logs the same counts twice. A
// reading that fails ends the polling without that last line, and the run still returns 0. A
// refused start, here with result 2, returns -1 and must not be followed by VX_StopProject.
INSTANTIATE_TEST_SUITE_P(
    , ProductionRun,
    testing::Values(
        RunCase{"TargetZeroLogsTheCountsTwice",
                [](ProductionRunTest& t) { t.Script("VX_GetStatus", {Plain(0, 0, 0)}); },
                0,
                0,
                {kStarting, "Total:0    , Pass:0    , Fail:0    ",
                 "Total:0    , Pass:0    , Fail:0    ", kEnding, kEnded},
                {"VX_StartProject()", kStatus, "VX_StopProject()"}},
        RunCase{"TotalThatNeverChangesIsLoggedOnce",
                [](ProductionRunTest& t)
                {
                    // Total stays at 10, so the readings with 8 and 9 passed leave no line; the
                    // final line shows 10 because the target was reached.
                    t.Workflow().m_bStatusJson = true;
                    t.Script("VX_GetStatus_Json",
                             {Json(10, 7, 0), Json(10, 8, 0), Json(10, 9, 0), Json(10, 10, 0)});
                },
                10,
                0,
                {kStarting, "Total:10   , Pass:7    , Fail:0    ",
                 "Total:10   , Pass:10   , Fail:0    ", kEnding, kEnded},
                {"VX_StartProject()", kStatusJson, kStatusJson, kStatusJson, kStatusJson,
                 "VX_StopProject()"}},
        RunCase{"EndsOnPassedDevicesNotProcessedOnes",
                [](ProductionRunTest& t)
                {
                    // After the first reading 7 passed and 3 failed, so 10 are processed, but only
                    // passes count towards the target of 10. The run therefore reads again and
                    // ends at 10 passed.
                    t.Workflow().m_bStatusJson = true;
                    t.Script("VX_GetStatus_Json", {Json(10, 7, 3), Json(13, 10, 3)});
                },
                10,
                0,
                {kStarting, "Total:10   , Pass:7    , Fail:3    ",
                 "Total:13   , Pass:10   , Fail:3    ", "Total:13   , Pass:10   , Fail:3    ",
                 kEnding, kEnded},
                {"VX_StartProject()", kStatusJson, kStatusJson, "VX_StopProject()"}},
        RunCase{"PlainStatusThatDoesNotMatchKeepsTheCounts",
                [](ProductionRunTest& t)
                {
                    // Fields are taken from the left until the text stops matching. The garbage
                    // leaves 0, 0, 0, the next two change only Total, to 3 and then 4, and the
                    // full text finally brings Pass to the target of 4.
                    t.Script("VX_GetStatus",
                             {"garbage", "[{\"Total:3;Pass", "[{\"Total:4;Pass:x", Plain(4, 4, 0)});
                },
                4,
                0,
                {kStarting, "Total:0    , Pass:0    , Fail:0    ",
                 "Total:3    , Pass:0    , Fail:0    ", "Total:4    , Pass:0    , Fail:0    ",
                 "Total:4    , Pass:4    , Fail:0    ", kEnding, kEnded},
                {"VX_StartProject()", kStatus, kStatus, kStatus, kStatus, "VX_StopProject()"}},
        RunCase{"UnusableStatusEndsPollingLikeAStop",
                [](ProductionRunTest& t)
                {
                    // The second reading has Total as a text, which makes it unusable. Polling
                    // ends at 1 of 5 passed, and the report and the task stop still follow.
                    t.Workflow().m_bStatusJson = true;
                    t.Workflow().m_bSaveReport = true;
                    t.Script("VX_GetStatus_Json", {Json(1, 1, 0), "{\"Total\":\"2\"}"});
                    t.m_full.SetOutput("VX_GetReport_Json", "r");
                },
                5,
                0,
                {kStarting, "Total:1    , Pass:1    , Fail:0    ", "保存生产报告...",
                 "保存生产报告结束", kEnding, kEnded},
                {"VX_StartProject()", kStatusJson, kStatusJson, "VX_GetReport_Json(524288)",
                 "VX_StopProject()"}},
        RunCase{"FailedPlainStatusReadEndsPolling",
                [](ProductionRunTest& t) { t.m_full.SetResult("VX_GetStatus", 0); },
                5,
                0,
                {kStarting, kEnding, kEnded},
                {"VX_StartProject()", kStatus, "VX_StopProject()"}},
        RunCase{"ProgrammerInfoFirst",
                [](ProductionRunTest& t)
                {
                    t.Workflow().m_bProgrammerInfo = true;
                    t.Script("VX_GetStatus", {Plain(2, 2, 0)});
                },
                2,
                0,
                {"获取编程器信息...", kStarting, "Total:2    , Pass:2    , Fail:0    ",
                 "Total:2    , Pass:2    , Fail:0    ", kEnding, kEnded},
                {"VX_GetProgrammerInfo(4096)", "VX_StartProject()", kStatus, "VX_StopProject()"}},
        RunCase{
            "SiteInfoAsAnObjectLogsNothingAndTheRunGoesOn",
            [](ProductionRunTest& t)
            {
                // SiteInfo should be a list. An object in its place counts as no sites, not as an
                // error, so the run starts as usual.
                t.Workflow().m_bProgrammerInfo = true;
                t.Workflow().m_bProgrammerJson = true;
                t.Script("VX_GetProgrammerInfo_Json", {"{\"SiteInfo\":{\"SiteSN\":\"A\"}}"});
                t.Script("VX_GetStatus", {Plain(1, 1, 0)});
            },
            1,
            0,
            {"获取编程器信息...", kStarting, "Total:1    , Pass:1    , Fail:0    ",
             "Total:1    , Pass:1    , Fail:0    ", kEnding, kEnded},
            {"VX_GetProgrammerInfo_Json(4096)", "VX_StartProject()", kStatus, "VX_StopProject()"}},
        RunCase{"RefusedProgrammerInfoDoesNotStart",
                [](ProductionRunTest& t)
                {
                    // A refusal at this stage returns -1 before VX_StartProject is called.
                    t.Workflow().m_bProgrammerInfo = true;
                    t.m_full.SetResult("VX_GetProgrammerInfo", 0);
                },
                1,
                -1,
                {"获取编程器信息..."},
                {"VX_GetProgrammerInfo(4096)"}},
        RunCase{"RefusedStartNeverStopsTheTask",
                [](ProductionRunTest& t) { t.m_full.SetResult("VX_StartProject", 2); },
                1,
                -1,
                {kStarting},
                {"VX_StartProject()"}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

struct StatusCase
{
    const char* name;
    std::string text;
    // What the library function itself returns; with anything but 1 its text is not read and the
    // result is passed on.
    int libraryResult;
    int result;
    std::int32_t total, pass, fail; // as far as set; -9 not set
};

TEST_F(ProductionRunTest, StatusJsonIsReadOnlyWhenEveryMemberFits)
{
    // Members are stored in the order Total, Pass, Fail, and the first bad one ends the reading,
    // so earlier ones keep their new value: with Pass at 2147483648, one above the 32-bit maximum,
    // Total is already 1 and Pass and Fail are untouched. Missing members read as 0, a fraction is
    // cut off (7.9 gives 7), and null reads like an empty object, while arrays, numbers and texts
    // are refused.
    const StatusCase cases[] = {
        {"Read", Json(9, 7, 2), 1, 1, 9, 7, 2},
        {"MissingMembersReadAsZero", "{\"Pass\":4}", 1, 1, 0, 4, 0},
        {"Extremes", "{\"Total\":-2147483648,\"Pass\":2147483647,\"Fail\":0}", 1, 1, INT32_MIN,
         INT32_MAX, 0},
        {"FractionCutOff", "{\"Total\":7.9,\"Pass\":1,\"Fail\":0}", 1, 1, 7, 1, 0},
        {"NotJson", "Total=1", 1, 0, -9, -9, -9},
        {"NullReadsAsNoMembers", "null", 1, 1, 0, 0, 0},
        {"ObjectWithoutMembers", " { } ", 1, 1, 0, 0, 0},
        {"NotAnObject", "[1,2,3]", 1, 0, -9, -9, -9},
        {"EmptyArray", "[]", 1, 0, -9, -9, -9},
        {"Number", "5", 1, 0, -9, -9, -9},
        {"Text", "\"Total\"", 1, 0, -9, -9, -9},
        {"TextMember", "{\"Total\":1,\"Pass\":\"2\",\"Fail\":0}", 1, 0, 1, -9, -9},
        {"BoolMember", "{\"Total\":true}", 1, 0, -9, -9, -9},
        {"AboveRange", "{\"Total\":1,\"Pass\":2147483648}", 1, 0, 1, -9, -9},
        {"BelowRange", "{\"Total\":-2147483649}", 1, 0, -9, -9, -9},
        {"HugeUnsigned", "{\"Total\":18446744073709551615}", 1, 0, -9, -9, -9},
        {"LibraryRefused", Json(1, 1, 1), 0, 0, -9, -9, -9},
        {"LibraryResultPassedOn", Json(1, 1, 1), 3, 3, -9, -9, -9},
        {"TextFillingTheBuffer", Json(5, 4, 1) + std::string(4096, ' '), 1, 1, 5, 4, 1},
    };
    // Holds for each case but matters for the last, whose JSON and 4096 blanks exceed the
    // 4096-byte buffer: 5, 4 and 1 still have to be read from the part that fits.
    m_full.SetUnterminated("VX_GetStatus_Json");
    for (const StatusCase& c : cases)
    {
        m_full.SetOutput("VX_GetStatus_Json", c.text);
        m_full.SetResult("VX_GetStatus_Json", c.libraryResult);
        // No case has -9 in its text, so a -9 afterwards means the function left that output
        // alone. Set anew for each case.
        std::int32_t total = -9, pass = -9, fail = -9;
        EXPECT_EQ(CProductionRun(Workflow()).GetStatusJson(total, pass, fail), c.result) << c.name;
        EXPECT_EQ(total, c.total) << c.name;
        EXPECT_EQ(pass, c.pass) << c.name;
        EXPECT_EQ(fail, c.fail) << c.name;
    }
}

struct InfoCase
{
    const char* name;
    std::string text;
    int libraryResult;
    int result;
    Lines lines;
};

TEST_F(ProductionRunTest, ProgrammerInfoLogsEverySiteAndSocket)
{
    // Covers lenient reading: the serial number 5 is not a text and is logged as empty, missing
    // counts become 0, and the second site's SlotInfo is a text, so it has no sockets. The site's
    // serial number holds the code page 936 bytes of 中 and must be logged in UTF-8.
    const std::string twoSockets =
        "{\"SiteInfo\":[{\"SiteSN\":\"S\xD6\xD0\",\"Type\":\"VX-4800\",\"SlotNum\":2,"
        "\"SlotInfo\":[{\"index\":1,\"SN\":\"A1\",\"limited\":1000,\"current\":12,\"failcnt\":1},"
        "{\"index\":2,\"SN\":5,\"limited\":0}]},"
        "{\"SiteSN\":\"T\",\"Type\":\"VX\",\"SlotInfo\":\"none\"}]}";
    // 2000 characters of two bytes make 4000, and with the 40 bytes of JSON around them the text
    // still fits the 4096-byte buffer. In UTF-8 each takes three bytes, so the logged serial
    // number is 6000 bytes long, more than that buffer holds.
    std::string longSerial;
    std::string longSerialUtf8;
    for (int i = 0; i < 2000; ++i)
    {
        longSerial += "\xD6\xD0";
        longSerialUtf8 += "中";
    }
    // A site's line is logged before its sockets are read, so a count of 1e12, too large for an
    // int, fails after that line. A SlotNum of the wrong type fails before the line, and the site
    // after it is not logged either.
    const InfoCase cases[] = {
        {"SitesAndSockets",
         twoSockets,
         1,
         1,
         {"SiteSN:[S中],SiteType:[VX-4800],SlotNum:2",
          "SKT[1]: Adapter SN:A1, LimitCnt:1000  , CurrentCnt:12    , FailCnt:1     ",
          "SKT[2]: Adapter SN:, LimitCnt:0     , CurrentCnt:0     , FailCnt:0     ",
          "SiteSN:[T],SiteType:[VX],SlotNum:0"}},
        {"LongSerialNumberKeptWhole",
         "{\"SiteInfo\":[{\"SiteSN\":\"" + longSerial + "\",\"SlotNum\":1}]}",
         1,
         1,
         {"SiteSN:[" + longSerialUtf8 + "],SiteType:[],SlotNum:1"}},
        {"NoSites", "{}", 1, 1, {}},
        {"NullHasNoSites", "null", 1, 1, {}},
        {"EmptyArray", "[]", 1, 0, {}},
        {"Number", "5", 1, 0, {}},
        {"SiteInfoAnObject", "{\"SiteInfo\":{\"SiteSN\":\"A\"}}", 1, 1, {}},
        {"SlotNumNotANumber",
         "{\"SiteInfo\":[{\"SiteSN\":\"A\",\"SlotNum\":\"2\"},{\"SiteSN\":\"B\"}]}",
         1,
         0,
         {}},
        {"SocketCountOutOfRange",
         "{\"SiteInfo\":[{\"SiteSN\":\"A\",\"SlotInfo\":[{\"index\":1,\"current\":1e12}]}]}",
         1,
         0,
         {"SiteSN:[A],SiteType:[],SlotNum:0"}},
        {"SiteNotAnObject", "{\"SiteInfo\":[7]}", 1, 0, {}},
        {"NotJson", "SiteInfo", 1, 0, {}},
        {"LibraryResultPassedOn", "{}", 2, 2, {}},
    };
    for (const InfoCase& c : cases)
    {
        m_full.SetOutput("VX_GetProgrammerInfo_Json", c.text);
        m_full.SetResult("VX_GetProgrammerInfo_Json", c.libraryResult);
        // The log grows over all cases, so the number of lines so far marks where this case's own
        // begin.
        const std::size_t before = m_capture.Lines().size();
        EXPECT_EQ(CProductionRun(Workflow()).GetProgrammerInfoJson(), c.result) << c.name;
        const Lines all = m_capture.Lines();
        EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines)
            << c.name;
    }
}

TEST_F(ProductionRunTest, ReportReplacesTheOldOneWithExactlyTheBytesReturned)
{
    {
        QFile old(QString::fromStdString(ReportPath()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the new report, so bytes left over from the old file would be noticed. The
        // enclosing block closes the file before the report is saved.
        old.write(std::string(1000, 'o').c_str());
    }
    // The length is given because the text has a null byte in it: without it the string would end
    // after 10 of its 16 bytes. The file must keep the null, the newline and the code page 936
    // bytes unchanged.
    const std::string report("{\"R\":\"\xD6\xD0\"}\0tail\n", 16);
    m_full.PushOutput("VX_GetReport_Json", report);

    EXPECT_EQ(CProductionRun(Workflow()).SaveReport(), 1);
    EXPECT_EQ(ReadReport(), report);
    EXPECT_EQ(m_full.Calls(), Lines{"VX_GetReport_Json(524288)"});
    EXPECT_TRUE(m_capture.Lines().empty());
}

struct ReportCase
{
    const char* name;
    // The length the library claims to have written, which need not agree with its text or with
    // the buffer.
    int reportedLength;
    std::size_t fileSize;
};

TEST_F(ProductionRunTest, ReportLengthIsClampedToTheBuffer)
{
    // The buffer has 524288 bytes. A claim of -5 writes an empty file, 3 writes "012", and 600000
    // is cut to the buffer's size.
    const ReportCase cases[] = {
        {"Negative", -5, 0}, {"Shorter", 3, 3}, {"BeyondTheBuffer", 600000, 524288}};
    m_full.SetOutput("VX_GetReport_Json", "0123456789");
    for (const ReportCase& c : cases)
    {
        m_full.SetReportLength(c.reportedLength);
        EXPECT_EQ(CProductionRun(Workflow()).SaveReport(), 1) << c.name;
        const std::string bytes = ReadReport();
        EXPECT_EQ(bytes.size(), c.fileSize) << c.name;
        // Only the start is compared, as far as the file goes; what follows the ten digits in the
        // longest case is not checked.
        EXPECT_EQ(bytes.substr(0, 10), std::string("0123456789").substr(0, c.fileSize)) << c.name;
    }
}

TEST_F(ProductionRunTest, ReportFailuresOnlyLog)
{
    m_full.SetResult("VX_GetReport_Json", 0);
    EXPECT_EQ(CProductionRun(Workflow()).SaveReport(), 0);
    // With a refused report no file is created at all.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ReportPath())));

    m_full.SetResult("VX_GetReport_Json", 1);
    Workflow().m_strProjectFile = m_dir.filePath("missing/x.vzp").toStdString();
    // Returns 1 although the folder does not exist and nothing was saved: the result is the
    // library's answer, and a failed write is seen only in the log.
    EXPECT_EQ(CProductionRun(Workflow()).SaveReport(), 1);

    EXPECT_EQ(m_capture.Lines(), (Lines{"获取报告失败", "保存报告失败"}));
}

// The new report does not fit below the file size limit; the one of the earlier
// run stays as it was.
TEST_F(ProductionRunTest, AReportThatCannotBeWrittenLeavesTheEarlierOne)
{
    if (!CFileSizeLimit::Available())
    {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    {
        QFile old(QString::fromStdString(ReportPath()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    // 20000 bytes against the limit of 4096 set below, so the write has to fail partway.
    m_full.SetOutput("VX_GetReport_Json", std::string(20000, 'r'));

    int result = 0;
    {
        // Lives only in this block, so the limit is lifted before the checks. That is why the
        // result is declared outside.
        const CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        result = CProductionRun(Workflow()).SaveReport();
    }

    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadReport(), "earlier");
    EXPECT_EQ(m_capture.Lines(), Lines{"保存报告失败"});
    // The one file is the earlier report, as the project file itself is never created. Hidden
    // files are counted too, because a temporary file could be one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

// Runs on the worker as the start-task button does: a stop ends polling, the
// report and the task stop still follow; the next run starts without the stop.
TEST_F(ProductionRunTest, StopDuringARunAndTheNextRunRunsToItsTarget)
{
    Workflow().m_bStatusJson = true;
    Workflow().m_bSaveReport = true;
    Workflow().m_task.nTaskCount = 3;
    // One device passed out of three on every reading, so this run cannot end by itself and only
    // the stop can finish it.
    m_full.SetOutput("VX_GetStatus_Json", Json(1, 1, 0));
    m_full.SetOutput("VX_GetReport_Json", "report");

    ASSERT_EQ(Workflow().PostCommand(WM_WORK_RUNTASK), 1);
    // Two readings prove that the worker is in the polling loop when the stop arrives.
    ASSERT_TRUE(WaitForCalls(kStatusJson, 2));
    // The callable handles this thread's pending events during the stop. Once StopTask returns,
    // the worker has to be idle.
    Workflow().StopTask([] { QCoreApplication::processEvents(); });

    EXPECT_FALSE(Workflow().IsWorkerBusy());
    const Lines lines = m_capture.Lines();
    // Guards the accesses below: the second line and the last four must exist.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Total:1    , Pass:1    , Fail:0    ");
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"保存生产报告...", "保存生产报告结束", kEnding, kEnded}));
    EXPECT_EQ(ReadReport(), "report");
    EXPECT_EQ(m_full.Calls().back(), "VX_StopProject()");

    // Drops the calls of the first run, so that the counts below are those of the second alone.
    m_full.Reset();
    // Three passed meets the target at the first reading, so exactly one status call is expected
    // and the run ends by its count.
    m_full.SetOutput("VX_GetStatus_Json", Json(3, 3, 0));
    ASSERT_EQ(Workflow().PostCommand(WM_WORK_RUNTASK), 1);
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(CallCount("VX_StopProject()"), 1u);
    EXPECT_EQ(m_capture.Lines().back(), kEnded);
    EXPECT_EQ(CallCount(kStatusJson), 1u);
}

} // namespace
