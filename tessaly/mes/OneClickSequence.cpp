#include "tessaly/mes/OneClickSequence.h"

#include "common/toolkit/Prompt.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/mes/ProductionRun.h"
#include "tessaly/mes/ProjectSteps.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{

constexpr int kRepeatCycles = 20;

} // namespace

void COneClickSequence::OneClickTest(const TaskConfig& task)
{
    if (m_workflow.m_bUseCallback)
    {
        m_workflow.RegisterCallback();
    }
    m_workflow.m_bSequenceCompleted = RunSteps(task);
    const CBrenlowApi& api = m_workflow.m_api;
    if (api.m_pfnStopService != nullptr)
    {
        api.m_pfnStopService();
    }
}

bool COneClickSequence::RunSteps(const TaskConfig& task)
{
    const CBrenlowApi& api = m_workflow.m_api;
    // The choices are taken once, at the start.
    const bool make = m_workflow.m_bMakeProject;
    const bool load = m_workflow.m_bLoadProject;
    const bool run = m_workflow.m_bRunTask;

    m_workflow.Log("启动服务器...");
    if (api.m_pfnStartService == nullptr || api.m_pfnStartService() == 0)
    {
        m_workflow.Log("启动服务器失败");
        return false;
    }
    m_workflow.Log("启动服务器成功");

    if (make && !MakeProject(task))
    {
        return false;
    }
    if (load && CProjectSteps(m_workflow).LoadProjectStep(task) != 1)
    {
        return false;
    }
    if (run && CProductionRun(m_workflow).RunProjectTask(task) != 0)
    {
        m_workflow.Log("执行工程任务失败");
        return false;
    }
    m_workflow.Log("关闭服务器");
    return true;
}

bool COneClickSequence::MakeProject(const TaskConfig& task)
{
    const CBrenlowApi& api = m_workflow.m_api;
    if (api.m_pfnCheckService != nullptr)
    {
        api.m_pfnCheckService();
    }
    if (m_workflow.m_bEmmc)
    {
        m_workflow.Log("芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的位置,"
                       "之后点击确定继续执行");
        if (!AskOkCancel(m_workflow.PromptOwner(),
                         "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的位置,"
                         "之后点击OK继续执行",
                         "提示"))
        {
            m_workflow.Log("制作母片被取消");
            return false;
        }
    }
    if (CProjectSteps(m_workflow).MakeProjectInSequence(task) != 0)
    {
        return false;
    }
    if (m_workflow.m_bEmmc)
    {
        const std::string copy = "请将SKT1位置的芯片放置到MCard位置，并点击OK继续";
        m_workflow.Log(copy);
        if (!AskOkCancel(m_workflow.PromptOwner(), copy, "提示"))
        {
            m_workflow.Log("eMMC母片拷贝操作被取消");
            return false;
        }
    }
    return true;
}

void COneClickSequence::RepeatedStartTest()
{
    const auto pause = std::chrono::milliseconds(m_workflow.m_nRepeatPauseMs);
    for (int cycle = 1; cycle <= kRepeatCycles; ++cycle)
    {
        m_workflow.Log("服务器反复启动测试第" + std::to_string(cycle) + "次");
        m_workflow.StartServer();
        std::this_thread::sleep_for(pause);
        m_workflow.StopServer();
        std::this_thread::sleep_for(pause);
    }
}
