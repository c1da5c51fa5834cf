#include "tessaly/mes/MesWorkflow.h"

#include "common/toolkit/Prompt.h"
#include "tessaly/mes/OneClickSequence.h"
#include "tessaly/mes/ProductionRun.h"

#include <vector>

namespace
{

constexpr std::size_t kProgrammerInfoBufferSize = 4096;

} // namespace

CMesWorkflow::~CMesWorkflow()
{
    m_workThread.Quit();
}

int CMesWorkflow::PostCommand(std::uint32_t message)
{
    // Create comes first because on any result but 1 an earlier worker may still be reading
    // m_workerTask, so nothing it uses may change. The fields below are set before the message is
    // posted, as WorkerDispatch relies on them once it arrives.
    if (m_workThread.Create() != 1)
    {
        return 0;
    }
    m_bStopRequested = false;
    m_workerTask = m_task;
    m_workThread.m_pUser = this;
    m_workThread.m_pfnProc = &CMesWorkflow::WorkerDispatch;
    const std::uint32_t threadId = m_workThread.m_dwThreadId.load();
    return threadId != 0 && m_workThread.PostThreadMessage(threadId, message) ? 1 : 0;
}

void CMesWorkflow::StopTask(const std::function<void()>& whileWaiting)
{
    // Set before the wait: the loop in RunProjectTask tests it after each polling pause, and
    // without it the wait could last until the target count is reached.
    m_bStopRequested = true;
    m_workThread.Quit(whileWaiting);
}

void CMesWorkflow::GetProgrammerInfo()
{
    if (!m_bProgrammerInfo)
    {
        ShowMessageBox(PromptOwner(), "先使能编程器信息获取");
        return;
    }
    Log("获取编程器信息...");
    if (m_bProgrammerJson)
    {
        CProductionRun(*this).GetProgrammerInfoJson();
    }
    else if (m_api.m_pfnGetProgrammerInfo != nullptr)
    {
        // Only the call matters here; its result and text are not shown.
        std::vector<char> buffer(kProgrammerInfoBufferSize);
        m_api.m_pfnGetProgrammerInfo(buffer.data(), static_cast<int>(buffer.size()));
    }
}

int CMesWorkflow::WorkerDispatch(WorkMessage message, void* user)
{
    auto* workflow = static_cast<CMesWorkflow*>(user);
    switch (message.message)
    {
    case WM_WORK_ONECLICK:
        COneClickSequence(*workflow).OneClickTest(workflow->m_workerTask);
        break;
    case WM_WORK_RUNTASK:
        // RunProjectTask neither binds the library nor starts the server, so this command works
        // with the binding and service that are already there.
        if (CProductionRun(*workflow).RunProjectTask(workflow->m_workerTask) != 0)
        {
            workflow->Log("执行工程任务失败");
        }
        break;
    case WM_WORK_REPEATSTART:
        COneClickSequence(*workflow).RepeatedStartTest();
        break;
    default:
        break;
    }
    return -1;
}
