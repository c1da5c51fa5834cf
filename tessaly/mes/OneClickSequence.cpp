#include "tessaly/mes/OneClickSequence.h"

#include "common/toolkit/Prompt.h"
#include "tessaly/mes/MesSession.h"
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
    if (m_session.m_bUseCallback)
    {
        m_session.RegisterCallback();
    }
    m_session.m_bSequenceCompleted = RunSteps(task);
    const CBrenlowApi& api = m_session.m_api;
    if (api.m_pfnStopService != nullptr)
    {
        api.m_pfnStopService();
    }
}

bool COneClickSequence::RunSteps(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    // The choices are taken once, at the start.
    const bool make = m_session.m_bMakeProject;
    const bool load = m_session.m_bLoadProject;
    const bool run = m_session.m_bRunTask;

    m_session.Log("启动服务器...");
    if (api.m_pfnStartService == nullptr || api.m_pfnStartService() == 0)
    {
        m_session.Log("启动服务器失败");
        return false;
    }
    m_session.Log("启动服务器成功");

    if (make && !MakeProject(task))
    {
        return false;
    }
    if (load && CProjectSteps(m_session).LoadProjectStep(task) != 1)
    {
        return false;
    }
    if (run && CProductionRun(m_session).RunProjectTask(task) != 0)
    {
        m_session.Log("执行工程任务失败");
        return false;
    }
    m_session.Log("关闭服务器");
    return true;
}

bool COneClickSequence::MakeProject(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    if (api.m_pfnCheckService != nullptr)
    {
        api.m_pfnCheckService();
    }
    if (m_session.m_bEmmc)
    {
        m_session.Log("芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的位置,"
                      "之后点击确定继续执行");
        if (!AskOkCancel(m_session.PromptOwner(),
                         "芯片是eMMC类型，创建工程同步制作母片，请先将空白芯片放置到SKT1的位置,"
                         "之后点击OK继续执行",
                         "提示"))
        {
            m_session.Log("制作母片被取消");
            return false;
        }
    }
    if (CProjectSteps(m_session).MakeProjectInSequence(task) != 0)
    {
        return false;
    }
    if (m_session.m_bEmmc)
    {
        const std::string copy = "请将SKT1位置的芯片放置到MCard位置，并点击OK继续";
        m_session.Log(copy);
        if (!AskOkCancel(m_session.PromptOwner(), copy, "提示"))
        {
            m_session.Log("eMMC母片拷贝操作被取消");
            return false;
        }
    }
    return true;
}

void COneClickSequence::RepeatedStartTest()
{
    const auto pause = std::chrono::milliseconds(m_session.m_nRepeatPauseMs);
    for (int cycle = 1; cycle <= kRepeatCycles; ++cycle)
    {
        m_session.Log("服务器反复启动测试第" + std::to_string(cycle) + "次");
        m_session.StartServer();
        std::this_thread::sleep_for(pause);
        m_session.StopServer();
        std::this_thread::sleep_for(pause);
    }
}
