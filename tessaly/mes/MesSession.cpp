#include "tessaly/mes/MesSession.h"

#include "common/log/DlgLog.h"
#include "common/platform/SharedLibrary.h"
#include "common/toolkit/Prompt.h"
#include "tessaly/mes/JsonMembers.h"
#include "tessaly/mes/LibraryText.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace
{

// The sessions that exist. A library may call back late, on a thread of its
// own, after the session it was given is gone; such a call finds it missing
// here. A destructor waits for callbacks that are running.
std::shared_mutex g_liveLock;
std::set<const CMesSession*> g_live;

bool SameType(const char* received, std::string_view type)
{
    const std::string_view text(received);
    return std::equal(text.begin(), text.end(), type.begin(), type.end(),
                      [](char a, char b)
                      {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

CMesSession::CMesSession(CDlgLog* pLog, QWidget* pPromptOwner)
    : m_pLog(pLog), m_pPromptOwner(pPromptOwner)
{
    m_api.m_pPromptOwner = pPromptOwner;
    m_api.m_pLog = pLog;
    std::unique_lock lock(g_liveLock);
    g_live.insert(this);
}

CMesSession::~CMesSession()
{
    {
        std::unique_lock lock(g_liveLock);
        g_live.erase(this);
    }
    m_api.Unload();
}

int CMesSession::BindLibrary()
{
    if (m_task.strServerPath.empty())
    {
        ShowMessageBox(m_pPromptOwner, "请先设置服务器的路径");
        return -1;
    }

    m_api.Unload();
    m_api.m_strPath = MesLibraryPath(m_task.strServerPath);
    const int result = m_api.Load();
    if (result != 0 && !m_api.DependencyMissing())
    {
        ShowMessageBox(m_pPromptOwner, "从Brenlow.dll中导出函数接口失败，请确定服务器路径是否正确");
    }
    return result;
}

void CMesSession::SetLibraryConvention(const std::string& text)
{
    m_api.m_forcedConvention = ConventionFromText(text);
    if (!text.empty() && m_api.m_forcedConvention == CallConvention::Unknown)
    {
        Log("设置 LibraryConvention 的值“" + text +
            "”无效，只能是 cdecl 或 stdcall；回调按库自己表现出的约定返回。");
    }
}

int CMesSession::StartServer()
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
        RegisterCallback();
    }

    if (m_bAutoInitAutomation)
    {
        InitAutomationTaskData();
    }
    return 0;
}

void CMesSession::InitAutomationTaskData()
{
    Log("设置自动化设备任务数据...");
    if (m_strAutoTaskText.empty())
    {
        Log("设置失败:请先配置自动化设备任务数据");
    }

    bool accepted = false;
    const std::optional<std::string> taskData = Utf8ToLibraryText(m_strAutoTaskText);
    if (!taskData)
    {
        Log("设置失败:自动化设备任务数据中有代码页936（GBK）无法表示的字符，请修改任务数据");
    }
    else if (m_api.m_pfnLoadTaskDataToAutomatic != nullptr)
    {
        accepted = m_api.m_pfnLoadTaskDataToAutomatic(1, taskData->c_str()) == 1;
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

void CMesSession::RegisterCallback()
{
    Log("设置消息回调函数...");
    const bool registered = m_api.m_pfnSetMsgHandle != nullptr &&
                            m_api.RegisterCallback(&CMesSession::OnServerMessage, this) == 1;
    Log(std::string("设置消息回调函数 ") + (registered ? "成功" : "失败"));
}

void CMesSession::StopServer()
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

void CMesSession::StopServiceOnClose()
{
    if (m_api.m_pfnStopService != nullptr)
    {
        m_api.m_pfnStopService();
    }
}

int CMesSession::OnServerMessage(void* user, const char* type, const char* data)
{
    std::shared_lock lock(g_liveLock);
    if (user != nullptr && g_live.count(static_cast<const CMesSession*>(user)) != 0)
    {
        static_cast<CMesSession*>(user)->HandleServerMessage(type, data);
    }
    return 0;
}

int CMesSession::HandleServerMessage(const char* type, const char* data)
{
    const char* typeText = type != nullptr ? type : "";
    const std::string dataText = data != nullptr ? data : "";
    // Appended piece by piece: the chained form makes the optimiser warn wrongly.
    std::string line = "[";
    line += LibraryTextToUtf8(typeText);
    line += "]:";
    line += LibraryTextToUtf8(dataText);

    if (SameType(typeText, "YieldChange"))
    {
        const std::optional<Json::Value> yield = ParseJson(dataText);
        if (!yield)
        {
            return -1;
        }
        Log(line);
        // In this order; a member that is not a number stops the additions there,
        // and a text that is JSON but no object has no members to add.
        const std::pair<const char*, std::atomic<std::int32_t>*> sums[] = {
            {"CurTotal", &m_nCbTotal}, {"CurFail", &m_nCbFail}, {"CurPass", &m_nCbPass}};
        for (const auto& [name, sum] : sums)
        {
            const std::optional<std::int32_t> value = Int32Member(*yield, name);
            if (!value)
            {
                break;
            }
            sum->fetch_add(*value);
        }
    }
    else if (SameType(typeText, "StatusChange") ||
             (SameType(typeText, "ShowLog") && m_bServerLogCallback))
    {
        Log(line);
    }
    return 0;
}

void CMesSession::Log(std::string_view text) const
{
    PostLogLine(m_pLog, text);
    if (m_lineSink)
    {
        m_lineSink(text);
    }
}
