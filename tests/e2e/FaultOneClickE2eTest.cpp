#include "common/log/DlgLog.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/e2e/OneClickTask.h"
#include "tests/e2e/SimServerFolder.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The one-click command against a simulated library that misbehaves in one way
// at a time: the sequence stops at the step that failed, says so, closes the
// service and never waits past its bounds.
namespace
{

using Lines = std::vector<std::string>;

constexpr int kRunWaitMs = 60000;

struct LibraryFault
{
    const char* name;
    const char* faults; // the scenario's "Faults" member
    bool statusJson;    // counts from VX_GetStatus_Json rather than VX_GetStatus
    Lines lines;        // the workflow's lines, counts and server messages left out
    std::string prompt; // the one box shown, empty when none
    bool reportWritten;
};

const Lines kStart = {"启动服务器...", "启动服务器成功"};
const Lines kTable = {"设置分区表文件...", "设置分区表文件成功"};
const Lines kParameters = {"设置工程参数...", "设置工程参数成功"};
const Lines kCreate = {"创建工程...", "创建工程成功"};
const Lines kLoad = {"加载工程...", "加载工程成功"};
const Lines kRunToReport = {"启动工程任务...", "保存生产报告..."};
const Lines kEnd = {"结束工程任务...", "工程任务结束", "关闭服务器"};

Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Lines kChecksum = {"<checksum>"};
// The run refused once the project is loaded.
const Lines kRunRefused = Join({kStart,
                                kTable,
                                kParameters,
                                kCreate,
                                kChecksum,
                                kLoad,
                                {"启动工程任务...", "执行工程任务失败"}});
// Every step to its end, as when nothing failed.
const Lines kWholeRun = Join({kStart,
                              kTable,
                              kParameters,
                              kCreate,
                              kChecksum,
                              kLoad,
                              kRunToReport,
                              {"保存生产报告结束"},
                              kEnd});

const LibraryFault kLibraryFaults[] = {
    {"StartServiceFails",
     R"({"VX_StartService": {"Fail": true}})",
     true,
     {"启动服务器...", "启动服务器失败"},
     "",
     false},
    {"PartitionTableRefused", R"({"VX_LoadPartitionTable": {"Fail": true}})", true,
     Join({kStart, {"设置分区表文件...", "设置分区表文件失败"}}), "", false},
    {"ParameterRefused", R"({"VX_SetProjectParameter": {"Fail": true}})", true,
     Join({kStart, kTable, {"设置工程参数..."}}), "<box>", false},
    {"CreateRefused", R"({"VX_CreateProject": {"Fail": true}})", true,
     Join({kStart, kTable, kParameters, {"创建工程...", "请求创建工程失败"}}), "", false},
    {"CreateEndsWithAnErrorText", R"({"VX_CreateProject": {"ErrorText": "no licence"}})", true,
     Join({kStart, kTable, kParameters, {"创建工程...", "创建工程失败"}}),
     "命令执行失败 ERROR: no licence", false},
    {"ResultCannotBeRead", R"({"VX_GetResult": {"Fail": true}})", true,
     Join({kStart, kTable, kParameters, {"创建工程...", "创建工程失败"}}), "", false},
    {"ResultFillsItsBufferWithoutAZeroByte",
     R"({"VX_GetResult": {"Malformed": "FullBuffer", "on_call": [1]}})", true, kWholeRun, "", true},
    {"ChecksumCannotBeRead", R"({"VX_GetChecksum": {"Fail": true}})", true,
     Join({kStart,
           kTable,
           kParameters,
           kCreate,
           {"校验值不匹配"},
           kLoad,
           kRunToReport,
           {"保存生产报告结束"},
           kEnd}),
     "", true},
    {"LoadRefused", R"({"VX_LoadProject": {"Fail": true}})", true,
     Join({kStart, kTable, kParameters, kCreate, kChecksum, {"加载工程...", "请求加载工程失败"}}),
     "", false},
    // "OK" is looked for first: the load counts as done and the run is refused.
    {"LoadEndsWithAnErrorText", R"({"VX_LoadProject": {"ErrorText": "OK then failed"}})", true,
     kRunRefused, "", false},
    {"StartProjectRefused", R"({"VX_StartProject": {"Fail": true}})", true, kRunRefused, "", false},
    {"JsonStatusRefused", R"({"VX_GetStatus_Json": {"Fail": true}})", true, kWholeRun, "", true},
    {"JsonStatusWithoutAZeroByte", R"({"VX_GetStatus_Json": {"Malformed": "FullBuffer"}})", true,
     kWholeRun, "", true},
    {"JsonStatusNotJson", R"({"VX_GetStatus_Json": {"Malformed": "NotJson"}})", true, kWholeRun, "",
     true},
    {"JsonStatusTruncated", R"({"VX_GetStatus_Json": {"Malformed": "Truncated"}})", true, kWholeRun,
     "", true},
    {"JsonStatusPassOfAnotherType", R"({"VX_GetStatus_Json": {"Malformed": "WrongType"}})", true,
     kWholeRun, "", true},
    {"PlainStatusRefused", R"({"VX_GetStatus": {"Fail": true}})", false, kWholeRun, "", true},
    {"PlainStatusWithoutAZeroByte",
     R"({"VX_GetStatus": {"Malformed": "FullBuffer", "on_call": [1, 2]}})", false, kWholeRun, "",
     true},
    {"ReportRefused", R"({"VX_GetReport_Json": {"Fail": true}})", true,
     Join({kStart,
           kTable,
           kParameters,
           kCreate,
           kChecksum,
           kLoad,
           kRunToReport,
           {"获取报告失败", "保存生产报告结束"},
           kEnd}),
     "", false},
    {"ReportFillsTheWholeBuffer", R"({"VX_GetReport_Json": {"Malformed": "FullBuffer"}})", true,
     kWholeRun, "", true},
    {"StopProjectRefused", R"({"VX_StopProject": {"Fail": true}})", true, kWholeRun, "", true},
};

class FaultOneClickE2eTest : public testing::TestWithParam<LibraryFault>
{
public:
    FaultOneClickE2eTest()
    {
        m_log.Create();
        SetUpOneClick(m_workflow, m_server, 6);
    }

    // The scenario's common part with `faults` and anything else given.
    void Scenario(const std::string& faults, const std::string& more = "")
    {
        m_server.WriteFile("orvanta-sim.json",
                           R"({"CycleTimeMs": 5, "FailRate": 0.25, "Seed": 3, )" + more +
                               R"("Faults": )" + faults + "}");
    }

    // Binds and runs the one-click command; false when it did not end in time,
    // and then the run is stopped so that the test fails instead of hanging.
    bool RunOneClick()
    {
        EXPECT_EQ(m_workflow.BindLibrary(), 0);
        EXPECT_EQ(m_workflow.PostCommand(WM_WORK_ONECLICK), 1);
        if (QTest::qWaitFor([this] { return !m_workflow.IsWorkerBusy(); }, kRunWaitMs))
        {
            return true;
        }
        m_workflow.StopTask([] { QCoreApplication::processEvents(); });
        return false;
    }

    // The workflow's own lines: counts and the server's messages are left out;
    // a checksum line is shown as "<checksum>".
    Lines WorkflowLines()
    {
        Lines lines;
        for (std::string& line : CLogCapture(m_log).Lines())
        {
            if (line.rfind("[", 0) == 0 || line.rfind("Total:", 0) == 0)
            {
                continue;
            }
            lines.push_back(line.rfind("当前校验值", 0) == 0 ? "<checksum>" : std::move(line));
        }
        return lines;
    }

    CSimServerFolder m_server;
    CScriptedPrompts m_prompts;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CMesWorkflow m_workflow{&m_log, &m_owner};
};

class LibraryFaults : public FaultOneClickE2eTest
{
};

TEST_P(LibraryFaults, StopAtTheFailedStepSaySoAndCloseTheService)
{
    const LibraryFault& c = GetParam();
    Scenario(c.faults);
    m_workflow.m_bStatusJson = c.statusJson;
    ASSERT_TRUE(RunOneClick());

    EXPECT_EQ(WorkflowLines(), c.lines);
    const std::vector<std::string> texts = m_prompts.Texts();
    if (c.prompt.empty())
    {
        EXPECT_TRUE(texts.empty()) << testing::PrintToString(texts);
    }
    else if (c.prompt != "<box>")
    {
        EXPECT_EQ(texts, std::vector<std::string>{c.prompt});
    }
    else
    {
        EXPECT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    }
    EXPECT_EQ(QFile::exists(QString::fromStdString(m_server.Path("lot.vzp_Report.txt"))),
              c.reportWritten);
}

INSTANTIATE_TEST_SUITE_P(, LibraryFaults, testing::ValuesIn(kLibraryFaults),
                         [](const testing::TestParamInfo<LibraryFault>& info)
                         { return std::string(info.param.name); });

// Sixteen library threads deliver the callback while the lot runs as fast as
// it can: the counts still add up, the run ends at its target and nothing is
// logged after the service stopped.
TEST_F(FaultOneClickE2eTest, CallbacksFromSixteenThreadsAtFullSpeed)
{
    m_server.WriteFile(
        "orvanta-sim.json",
        R"({"CycleTimeMs": 0, "FailRate": 0.25, "Seed": 5, "callback_threads": 16})");
    m_workflow.m_bUseCallback = true;
    m_workflow.m_task.nTaskCount = 2000;
    ASSERT_TRUE(RunOneClick());

    const Lines lines = CLogCapture(m_log).Lines();
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& line) { return line.rfind("[", 0) != 0; });
    ASSERT_NE(last, lines.rend());
    EXPECT_EQ(*last, "关闭服务器") << testing::PrintToString(lines);
    int total = -1, pass = -1, fail = -1;
    for (const std::string& line : lines)
    {
        if (line.rfind("Total:", 0) == 0)
        {
            ASSERT_EQ(
                std::sscanf(line.c_str(), "Total:%d , Pass:%d , Fail:%d", &total, &pass, &fail), 3)
                << line;
        }
    }
    EXPECT_GE(pass, 2000);
    EXPECT_EQ(total, pass + fail);
    EXPECT_EQ(m_workflow.m_nCbTotal, m_workflow.m_nCbPass + m_workflow.m_nCbFail);
    const std::size_t logged = m_log.LineCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_log.LineCount(), logged);
}

} // namespace
