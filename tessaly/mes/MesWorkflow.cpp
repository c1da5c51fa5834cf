#include "tessaly/mes/MesWorkflow.h"

#include "common/log/DlgLog.h"
#include "common/platform/Cp936Codec.h"
#include "common/platform/Prompt.h"

CMesWorkflow::CMesWorkflow(CDlgLog* pLog, QWidget* pPromptOwner)
    : m_pLog(pLog), m_pPromptOwner(pPromptOwner)
{
    m_api.m_pPromptOwner = pPromptOwner;
}

int CMesWorkflow::BindLibrary()
{
    if (m_task.strServerPath.empty())
    {
        ShowMessageBox(m_pPromptOwner, "请先设置服务器的路径");
        return -1;
    }

    m_api.Unload();
    m_api.m_strPath = m_task.strServerPath + "/libBrenlow.so";
    const int result = m_api.Load();
    if (result != 0)
    {
        ShowMessageBox(m_pPromptOwner, "从Brenlow.dll中导出函数接口失败，请确定服务器路径是否正确");
    }
    return result;
}

int CMesWorkflow::StartServer()
{
    m_task.strServerPath = m_strServerPath;
    if (BindLibrary() != 0)
    {
        return -1;
    }

    PfnStartService start = nullptr;
    if (m_bNoProgrammer)
    {
        Log("启动服务器...");
        start = m_api.m_pfnStartServiceSimple;
    }
    else
    {
        Log("启动服务器同时连接和扫描编程器...");
        start = m_api.m_pfnStartService;
    }
    if (start == nullptr || start() == 0)
    {
        Log("启动服务器失败");
        return -1;
    }
    Log("启动服务器成功");

    if (m_bUseCallback)
    {
        Log("设置消息回调函数...");
        const bool registered = m_api.m_pfnSetMsgHandle != nullptr &&
                                m_api.m_pfnSetMsgHandle(&CMesWorkflow::OnServerMessage, this) == 1;
        Log(std::string("设置消息回调函数 ") + (registered ? "成功" : "失败"));
    }

    if (m_bAutoInitAutomation)
    {
        InitAutomationTaskData();
    }
    return 0;
}

void CMesWorkflow::InitAutomationTaskData()
{
    Log("设置自动化设备任务数据...");
    if (m_strAutoTaskText.empty())
    {
        Log("设置失败:请先配置自动化设备任务数据");
    }

    bool accepted = false;
    const CodecResult taskData = Utf8ToCp936(m_strAutoTaskText);
    if (!taskData.ok)
    {
        Log("设置失败:自动化设备任务数据中有代码页936（GBK）无法表示的字符，请修改任务数据");
    }
    else if (m_api.m_pfnLoadTaskDataToAutomatic != nullptr)
    {
        accepted = m_api.m_pfnLoadTaskDataToAutomatic(1, taskData.text.c_str()) == 1;
    }

    if (accepted)
    {
        Log("自动化设备任务数据设置成功");
    }
    else
    {
        Log("自动化设备任务数据设置失败，请确认自动化软件是否已经启动");
    }
}

void CMesWorkflow::StopServer()
{
    if (m_api.m_pfnStopService != nullptr && m_api.m_pfnStopService() != 0)
    {
        Log("关闭服务器成功");
    }
    else
    {
        Log("关闭服务器失败");
    }
}

void CMesWorkflow::StopServiceOnClose()
{
    if (m_api.m_pfnStopService != nullptr)
    {
        m_api.m_pfnStopService();
    }
}

int CMesWorkflow::OnServerMessage(void*, const char*, const char*)
{
    return 0;
}

void CMesWorkflow::Log(std::string_view text) const
{
    PostLogLine(m_pLog, text);
}
