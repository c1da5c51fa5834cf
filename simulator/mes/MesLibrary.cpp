#include "simulator/mes/MesLibrary.h"

#include "simulator/core/Cp936.h"
#include "simulator/core/JsonText.h"
#include "simulator/core/Location.h"
#include "simulator/core/ProjectFile.h"
#include "simulator/core/RegularFile.h"
#include "simulator/mes/Output.h"
#include "simulator/mes/ProjectRequest.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <filesystem>

#include <json/writer.h>

namespace
{

constexpr const char* kVersion = "Brenlow simulator 1.0";

std::optional<std::string> In(const char* cp936)
{
    if (!cp936)
    {
        return std::nullopt;
    }
    return DecodeCp936(cp936);
}

std::string Out(const std::string& utf8)
{
    return EncodeCp936(utf8).value_or(utf8);
}

// Keeps a 64-bit count within int, the width the clients get: 3000000000 becomes 2147483647
// instead of a negative number.
int Clamp32(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Writes no leading zeros: 171 gives "0xAB". The longest text has 18 characters and fits the array
// with its terminator.
std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

// Clients look for "OK" in the result text before they look for "ERROR", so a
// reason of the library's own, which may hold a path, must not contain it.
std::string WithoutOk(std::string reason)
{
    for (size_t at = reason.find("OK"); at != std::string::npos; at = reason.find("OK", at))
    {
        reason[at + 1] = 'k';
    }
    return reason;
}

} // namespace

CMesLibrary::CMesLibrary(const std::string& scenarioPath)
    : m_source(scenarioPath, 0), m_model(m_source.Current())
{
    m_journal.Open(m_source.Current().Journal());
    m_thread = std::thread([this] { Run(); });
    for (int i = 0; i < m_source.Current().CallbackThreads(); ++i)
    {
        m_deliverers.emplace_back([this] { Deliver(); });
    }
}

CMesLibrary::~CMesLibrary()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    for (std::thread& deliverer : m_deliverers)
    {
        deliverer.join();
    }
}

CMesLibrary& CMesLibrary::Instance()
{
    static CMesLibrary& library = MakeInstance();
    return library;
}

CMesLibrary& CMesLibrary::MakeInstance()
{
    const void* self = reinterpret_cast<const void*>(&Instance);
    const std::string scenario = CScenario::PathIn(FolderOfAddress(self));
    // A library that stays loaded to the process's end is never destroyed: its
    // threads are gone by then, stopped by the system, and cannot be joined.
    if (KeepModuleLoaded(self))
    {
        return *new CMesLibrary(scenario);
    }
    static CMesLibrary library(scenario);
    return library;
}

void CMesLibrary::Record(Json::Value entry)
{
    m_journal.Write(entry);
}

std::optional<int> CMesLibrary::Enter(const char* operation, std::optional<CFaultSwitch>& fault)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_source.Refresh())
        {
            m_model.SetScenario(m_source.Current());
        }
        if (const CFaultSwitch* found = m_source.Current().Fault(operation, ++m_calls[operation]))
        {
            fault = *found;
        }
    }
    if (!fault)
    {
        return std::nullopt;
    }
    const bool command = std::string_view(operation).starts_with("VX_CreateProject") ||
                         std::string_view(operation).starts_with("VX_LoadProject");
    if (fault->m_nDelayMs > 0 && !command)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->m_nDelayMs));
    }
    if (fault->m_bFail)
    {
        return 0;
    }
    if (!fault->m_strErrorText.empty() && !command && std::string_view(operation) != "VX_GetResult")
    {
        std::lock_guard lock(m_mutex);
        return Refuse(fault->m_strErrorText);
    }
    return std::nullopt;
}

int CMesLibrary::Refuse(const std::string& reason)
{
    if (!m_bCommandRunning)
    {
        m_strResult = "ERROR: " + reason;
    }
    Post("ShowLog", reason);
    return 0;
}

// Messages share the counters with the calls, under their type. The pointer is to be used only
// while m_mutex is held, since a refresh can replace the scenario behind it.
const CFaultSwitch* CMesLibrary::CallbackFault(const std::string& type)
{
    return m_source.Current().Fault(type, ++m_calls[type]);
}

// The message is counted before Queue decides on it, so a refusal before VX_StartService moves the
// ShowLog count on although nothing is delivered.
void CMesLibrary::Post(std::string type, const std::string& utf8Data)
{
    const CFaultSwitch* fault = CallbackFault(type);
    Queue(std::move(type), Out(utf8Data), fault);
}

void CMesLibrary::Queue(std::string type, std::string cp936Data, const CFaultSwitch* fault)
{
    // Nothing is delivered outside a started service: once VX_StopService has
    // returned, the host may release what its callback touches.
    if (!m_bStarted || (fault && fault->m_bFail))
    {
        return;
    }
    if (fault && !fault->m_strTypeAs.empty())
    {
        type = fault->m_strTypeAs;
    }
    m_messages.push_back({std::move(type), std::move(cp936Data)});
    m_wake.notify_all();
}

void CMesLibrary::PostYield(const CYield& delta)
{
    Json::Value data(Json::objectValue);
    data["CurTotal"] = Clamp32(delta.m_nTotal);
    data["CurPass"] = Clamp32(delta.m_nPass);
    data["CurFail"] = Clamp32(delta.m_nFail);
    const CFaultSwitch* fault = CallbackFault("YieldChange");
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    MalformMember(data, kind, "CurPass");
    if (fault)
    {
        GiveOtherTypes(data, fault->m_wrongTypes);
    }
    Queue("YieldChange", Out(MalformText(RenderJsonText(data), kind)), fault);
}

int CMesLibrary::StartService(bool withProgrammers)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter(withProgrammers ? "VX_StartService" : "VX_StartServiceSimple", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (withProgrammers)
    {
        m_model.ConnectSites(false);
    }
    else
    {
        m_model.Disconnect();
    }
    m_bStarted = true;
    Post("StatusChange", "ServiceStarted");
    Post("ShowLog", withProgrammers ? "服务已启动，连接了 " +
                                          std::to_string(m_model.Sites().size()) + " 台编程器"
                                    : "服务已启动，未连接编程器");
    return 1;
}

int CMesLibrary::StopService()
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_StopService", fault))
    {
        return *r;
    }
    std::unique_lock lock(m_mutex);
    if (m_bStarted)
    {
        Post("StatusChange", "ServiceStopped");
    }
    m_model.Disconnect();
    m_model.ClearProject();
    if (m_command)
    {
        // Not yet taken by the thread: it is dropped with the server.
        m_command.reset();
        m_bCommandRunning = false;
        m_strResult = "ERROR: the service was stopped";
    }
    m_bStarted = false;
    m_nChecksum.reset();
    m_strPartitionTable.clear();
    m_properties.clear();
    m_task.reset();
    // Every message of the service is delivered before the call returns. A
    // callback that stops the service cannot wait for its own thread: what is
    // still queued then is dropped.
    const bool bFromCallback = IsDeliverer(std::this_thread::get_id());
    if (bFromCallback)
    {
        m_messages.clear();
    }
    m_wake.notify_all();
    m_idle.wait(
        lock, [this, bFromCallback]
        { return m_bQuit || (m_messages.empty() && m_nDelivering == (bFromCallback ? 1 : 0)); });
    return 1;
}

int CMesLibrary::CheckService()
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_CheckService", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    return m_bStarted ? 1 : 0;
}

int CMesLibrary::SetMsgHandle(MsgProc proc, void* user)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_SetMsgHandle", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    m_proc = proc;
    m_pUser = user;
    return 1;
}

int CMesLibrary::LoadTaskDataToAutomatic(int kind, const char* taskData)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_LoadTaskDataToAutomatic", fault))
    {
        return *r;
    }
    const auto text = In(taskData);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (kind != 1)
    {
        return Refuse("the task data kind is not 1");
    }
    if (!text)
    {
        return Refuse("the task data is no code page 936 text");
    }
    std::string error;
    m_task = CAutomationTask::Parse(*text, &error);
    if (!m_task)
    {
        return Refuse(error);
    }
    Post("ShowLog", "自动化任务数据已接收: " + *text);
    return 1;
}

int CMesLibrary::LoadPartitionTable(const char* path)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_LoadPartitionTable", fault))
    {
        return *r;
    }
    const auto file = In(path);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!file || !CRegularFile::IsRegular(*file))
    {
        return Refuse("the partition table file does not exist");
    }
    m_strPartitionTable = *file;
    return 1;
}

int CMesLibrary::SetProjectParameter(const char* field, const char* nameAndValue)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_SetProjectParameter", fault))
    {
        return *r;
    }
    const auto name = In(field);
    const auto value = In(nameAndValue);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!name || name->empty() || !value)
    {
        return Refuse("the project parameter has no field or no code page 936 text");
    }
    m_properties.emplace_back(*name, *value);
    return 1;
}

int CMesLibrary::AcceptCommand(CCommand command, const std::optional<CFaultSwitch>& fault)
{
    if (m_command || m_bCommandRunning)
    {
        return Refuse("a create or load command is still running");
    }
    command.m_due = Clock::now();
    if (fault)
    {
        command.m_due += std::chrono::milliseconds(fault->m_nDelayMs);
        command.m_strErrorText = fault->m_strErrorText;
    }
    m_strResult.clear();
    m_bCommandRunning = true;
    m_command = std::move(command);
    m_wake.notify_all();
    return 1;
}

int CMesLibrary::CreateProject(const char* project, const char* chipAndAdapter,
                               const char* dataOrJson, int taskCount, int funcMode)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_CreateProject", fault))
    {
        return *r;
    }
    const auto path = In(project);
    const auto names = In(chipAndAdapter);
    const auto data = In(dataOrJson);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!path || path->empty() || !names || !data)
    {
        return Refuse("a text of the create request is missing or no code page 936 text");
    }
    std::string error;
    auto request = CProjectRequest::Parse(*names, *data, taskCount, funcMode, &error);
    if (!request)
    {
        return Refuse(error);
    }
    request->m_strPartitionTable = std::exchange(m_strPartitionTable, {});
    request->m_properties = std::exchange(m_properties, {});
    CCommand command;
    command.m_bCreate = true;
    command.m_strProjectPath = *path;
    command.m_project = std::move(*request);
    return AcceptCommand(std::move(command), fault);
}

int CMesLibrary::GetChecksum(unsigned long long* checksum)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetChecksum", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!checksum || !m_nChecksum)
    {
        return Refuse("no project was made or loaded");
    }
    *checksum = fault && fault->m_nChecksum ? *fault->m_nChecksum : *m_nChecksum;
    return 1;
}

int CMesLibrary::LoadProject(const char* project)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_LoadProject", fault))
    {
        return *r;
    }
    const auto path = In(project);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!path || path->empty())
    {
        return Refuse("no project file was named");
    }
    CCommand command;
    command.m_strProjectPath = *path;
    return AcceptCommand(std::move(command), fault);
}

int CMesLibrary::LoadProjectWithLot(const char* project, const char* modeName, int taskCount)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_LoadProjectWithLot", fault))
    {
        return *r;
    }
    const auto path = In(project);
    const auto mode = In(modeName);
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!path || path->empty())
    {
        return Refuse("no project file was named");
    }
    if (!mode || ProjectFuncModeFromName(*mode) == 0)
    {
        return Refuse("the mode name is none of BlankCheck, Verify, Program, Erase, Secure");
    }
    if (taskCount < 0)
    {
        return Refuse("the task count is negative");
    }
    CCommand command;
    command.m_strProjectPath = *path;
    command.m_strModeName = *mode;
    command.m_nLotCount = taskCount;
    return AcceptCommand(std::move(command), fault);
}

void CMesLibrary::RunCommand(CCommand command)
{
    std::string error = command.m_strErrorText;
    const bool bScenarioError = !error.empty();
    std::optional<CProject> project;
    if (error.empty() && command.m_bCreate)
    {
        project = std::move(command.m_project);
        // The path's bytes are UTF-8 (on Windows a narrow path would be read in the
        // system's code page).
        const std::string& path = command.m_strProjectPath;
        const auto folder =
            std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path();
        std::error_code status;
        const auto checksum = CProjectFile::DataChecksum(project->m_dataFiles, &error);
        if (!checksum)
        {
            project.reset();
        }
        else if (!project->m_strPartitionTable.empty() &&
                 !CRegularFile::IsRegular(project->m_strPartitionTable))
        {
            error = "the partition table file is gone";
        }
        else if (!folder.empty() && !std::filesystem::is_directory(folder, status))
        {
            error = "the folder of the project file does not exist";
        }
        else
        {
            project->m_nChecksum = *checksum;
            CProjectFile::Write(command.m_strProjectPath, *project, &error);
        }
    }
    else if (error.empty())
    {
        project = CProjectFile::Read(command.m_strProjectPath, &error);
        if (project && command.m_nLotCount)
        {
            project->m_nTaskCount = *command.m_nLotCount;
            project->m_nFuncMode = ProjectFuncModeFromName(command.m_strModeName);
        }
    }

    std::lock_guard lock(m_mutex);
    m_bCommandRunning = false;
    if (!error.empty() || !project)
    {
        m_strResult = "ERROR: " + (bScenarioError ? error : WithoutOk(error));
        Post("ShowLog", (command.m_bCreate ? "创建工程失败: " : "加载工程失败: ") + error);
        return;
    }
    m_strResult = "OK";
    m_nChecksum = project->m_nChecksum;
    if (command.m_bCreate)
    {
        Post("ShowLog", "工程创建成功: " + command.m_strProjectPath);
        return;
    }
    m_model.StopLot();
    m_model.SetProject(std::move(*project));
    m_strProjectPath = command.m_strProjectPath;
    Post("StatusChange", "ProjectLoaded");
    Post("ShowLog", "工程加载成功: " + command.m_strProjectPath);
}

int CMesLibrary::StartProject()
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_StartProject", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    std::string error;
    if (!m_model.StartLot(Clock::now(), &error))
    {
        return Refuse(error);
    }
    m_bLotWasRunning = true;
    Post("StatusChange", "Running");
    return 1;
}

int CMesLibrary::StopProject()
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_StopProject", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    m_model.StopLot();
    return 1;
}

int CMesLibrary::GetResult(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetResult", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    std::string text = m_strResult;
    if (fault && !fault->m_strErrorText.empty() && !m_bCommandRunning)
    {
        text = "ERROR: " + fault->m_strErrorText;
    }
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    if (kind == EMalformed::FullBuffer)
    {
        return FillBuffer(buffer, size) ? 1 : 0;
    }
    return PutTextTruncated(buffer, size, Out(MalformText(text, kind))) ? 1 : 0;
}

int CMesLibrary::GetStatus(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetStatus", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    const CYield counts = m_model.Lot() ? m_model.Lot()->Counts() : CYield{};
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    if (kind == EMalformed::FullBuffer)
    {
        return FillBuffer(buffer, size) ? 1 : 0;
    }
    const std::string pass = kind == EMalformed::MissingMember ? ""
                             : kind == EMalformed::WrongType
                                 ? "Pass:many;"
                                 : "Pass:" + std::to_string(Clamp32(counts.m_nPass)) + ";";
    const std::string text = "[{\"Total:" + std::to_string(Clamp32(counts.m_nTotal)) + ";" + pass +
                             "Fail:" + std::to_string(Clamp32(counts.m_nFail)) + "\"}";
    return PutText(buffer, size, MalformText(text, kind)) ? 1 : 0;
}

int CMesLibrary::PutJson(char* buffer, int size, Json::Value document, const char* key,
                         const std::optional<CFaultSwitch>& fault)
{
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    if (kind == EMalformed::FullBuffer)
    {
        return FillBuffer(buffer, size) ? 1 : 0;
    }
    MalformMember(document, kind, key);
    if (fault)
    {
        GiveOtherTypes(document, fault->m_wrongTypes);
    }
    if (PutText(buffer, size, Out(MalformText(RenderJsonText(document), kind))))
    {
        return 1;
    }
    // A document that does not fit with indentation may fit without it.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    compact["emitUTF8"] = true;
    return PutText(buffer, size, Out(MalformText(Json::writeString(compact, document), kind))) ? 1
                                                                                               : 0;
}

int CMesLibrary::GetStatusJson(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetStatus_Json", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    const CYield counts = m_model.Lot() ? m_model.Lot()->Counts() : CYield{};
    Json::Value status(Json::objectValue);
    status["Total"] = Clamp32(counts.m_nTotal);
    status["Pass"] = Clamp32(counts.m_nPass);
    status["Fail"] = Clamp32(counts.m_nFail);
    return PutJson(buffer, size, status, "Pass", fault);
}

int CMesLibrary::GetProgrammerInfo(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetProgrammerInfo", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    if (kind == EMalformed::FullBuffer)
    {
        return FillBuffer(buffer, size) ? 1 : 0;
    }
    std::string text;
    for (const CSite& site : m_model.Sites())
    {
        text += site.m_strAlias + " " + site.m_strModel + " SN:" + site.m_strSerialNumber +
                " Sockets:" + std::to_string(site.m_sockets.size()) + "\r\n";
        for (size_t i = 0; i < site.m_sockets.size(); ++i)
        {
            const CSocket& socket = site.m_sockets[i];
            text += "  SKT[" + std::to_string(i + 1) + "] Adapter SN:" + socket.m_strAdapterSerial +
                    " Limit:" + std::to_string(socket.m_nLimit) +
                    " Current:" + std::to_string(socket.m_nCurrent) +
                    " Fail:" + std::to_string(socket.m_nFail) +
                    (socket.m_bEnabled ? "" : " Disabled") + "\r\n";
        }
    }
    return PutText(buffer, size, Out(MalformText(text, kind))) ? 1 : 0;
}

int CMesLibrary::GetProgrammerInfoJson(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetProgrammerInfo_Json", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    Json::Value info(Json::objectValue);
    Json::Value& sites = info["SiteInfo"] = Json::Value(Json::arrayValue);
    for (const CSite& site : m_model.Sites())
    {
        Json::Value entry(Json::objectValue);
        entry["SiteSN"] = site.m_strSerialNumber;
        entry["Type"] = site.m_strModel;
        entry["SlotNum"] = static_cast<int>(site.m_sockets.size());
        Json::Value& slots = entry["SlotInfo"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < site.m_sockets.size(); ++i)
        {
            const CSocket& socket = site.m_sockets[i];
            Json::Value slot(Json::objectValue);
            slot["index"] = static_cast<int>(i + 1);
            slot["SN"] = socket.m_strAdapterSerial;
            slot["limited"] = socket.m_nLimit;
            slot["current"] = socket.m_nCurrent;
            slot["failcnt"] = socket.m_nFail;
            slots.append(slot);
        }
        sites.append(entry);
    }
    return PutJson(buffer, size, info, "SlotNum", fault);
}

int CMesLibrary::GetReportJson(char* buffer, int size, int* length)
{
    std::optional<CFaultSwitch> fault;
    if (length)
    {
        *length = 0;
    }
    if (auto r = Enter("VX_GetReport_Json", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (!m_bStarted)
    {
        return Refuse("the service is not started");
    }
    if (!length)
    {
        return Refuse("no place for the report length was given");
    }
    const EMalformed kind = fault ? fault->m_eMalformed : EMalformed::None;
    if (kind == EMalformed::FullBuffer)
    {
        *length = size > 0 ? size : 0;
        return FillBuffer(buffer, size) ? 1 : 0;
    }
    const CYield counts = m_model.Lot() ? m_model.Lot()->Counts() : CYield{};
    Json::Value report(Json::objectValue);
    const auto& project = m_model.Project();
    report["Project"] = m_strProjectPath;
    report["Chip"] = project ? project->m_strChip : "";
    report["Adapter"] = project ? project->m_strAdapter : "";
    report["FuncMode"] = project ? ProjectFuncModeName(project->m_nFuncMode) : "";
    report["Checksum"] = Hex(project ? project->m_nChecksum : 0);
    report["TaskCount"] = project ? project->m_nTaskCount : 0;
    report["Total"] = Clamp32(counts.m_nTotal);
    report["Pass"] = Clamp32(counts.m_nPass);
    report["Fail"] = Clamp32(counts.m_nFail);
    Json::Value& sites = report["Sites"] = Json::Value(Json::arrayValue);
    for (const CSite& site : m_model.Sites())
    {
        Json::Value entry(Json::objectValue);
        entry["Alias"] = site.m_strAlias;
        entry["SiteSN"] = site.m_strSerialNumber;
        Json::Value& sockets = entry["Sockets"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < site.m_sockets.size(); ++i)
        {
            Json::Value socket(Json::objectValue);
            socket["index"] = static_cast<int>(i + 1);
            socket["SN"] = site.m_sockets[i].m_strAdapterSerial;
            socket["current"] = site.m_sockets[i].m_nCurrent;
            socket["failcnt"] = site.m_sockets[i].m_nFail;
            sockets.append(socket);
        }
        sites.append(entry);
    }
    MalformMember(report, kind, "Pass");
    const std::string text = Out(MalformText(RenderJsonText(report), kind));
    *length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    if (!PutText(buffer, size, text))
    {
        return 0;
    }
    return 1;
}

int CMesLibrary::GetDllVersion(char* buffer, int size)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetDllVersion", fault))
    {
        return *r;
    }
    return PutText(buffer, size, kVersion) ? 1 : 0;
}

int CMesLibrary::SetStartMode(int mode)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_SetStartMode", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (mode < 0)
    {
        return Refuse("the start mode is negative");
    }
    m_nStartMode = mode;
    return 1;
}

int CMesLibrary::SetAutoStartResponseTime(int ms)
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_SetAutoStartResponseTime", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    if (ms < 0)
    {
        return Refuse("the response time is negative");
    }
    m_nAutoStartResponseMs = ms;
    return 1;
}

int CMesLibrary::GetAutoStartResponseTime()
{
    std::optional<CFaultSwitch> fault;
    if (auto r = Enter("VX_GetAutoStartResponseTime", fault))
    {
        return *r;
    }
    std::lock_guard lock(m_mutex);
    return m_nAutoStartResponseMs;
}

void CMesLibrary::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_bQuit)
    {
        const auto now = Clock::now();
        if (m_command && m_command->m_due <= now)
        {
            CCommand command = std::move(*m_command);
            m_command.reset();
            lock.unlock();
            RunCommand(std::move(command));
            lock.lock();
        }
        m_model.Advance(Clock::now());
        if (const CLot* lot = m_model.Lot(); lot && m_bLotWasRunning)
        {
            const CYield delta = m_model.Lot()->TakeYieldDelta();
            if (delta.m_nTotal != 0)
            {
                PostYield(delta);
            }
            if (!lot->Running())
            {
                m_bLotWasRunning = false;
                Post("StatusChange", lot->EndReason().empty() ? "Finished" : "Stopped");
                if (!lot->EndReason().empty())
                {
                    Post("ShowLog", "生产任务结束: " + lot->EndReason());
                }
            }
        }
        if (m_bQuit)
        {
            break;
        }
        if (m_model.Busy())
        {
            m_wake.wait_for(lock, std::chrono::milliseconds(kTickMs));
        }
        else if (m_command)
        {
            m_wake.wait_until(lock, m_command->m_due);
        }
        else
        {
            m_wake.wait(lock, [this] { return m_bQuit || m_command || m_model.Busy(); });
        }
    }
}

bool CMesLibrary::IsDeliverer(std::thread::id id) const
{
    return std::any_of(m_deliverers.begin(), m_deliverers.end(),
                       [id](const std::thread& deliverer) { return deliverer.get_id() == id; });
}

void CMesLibrary::Deliver()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bQuit || !m_messages.empty(); });
        // Once the library is being unloaded the host may be tearing down what
        // its callback touches, so nothing more is delivered.
        if (m_bQuit)
        {
            break;
        }
        const CMessage message = std::move(m_messages.front());
        m_messages.pop_front();
        const MsgProc proc = m_proc;
        void* const user = m_pUser;
        if (proc)
        {
            ++m_nDelivering;
            lock.unlock();
            const int result = proc(user, message.m_strType.c_str(), message.m_strData.c_str());
            if (m_journal.IsOpen())
            {
                Json::Value entry(Json::objectValue);
                entry["callback"] = DecodeCp936(message.m_strType).value_or(message.m_strType);
                entry["data"] =
                    DecodeCp936(message.m_strData).value_or(CJournal::Hex(message.m_strData));
                entry["result"] = result;
                m_journal.Write(entry);
            }
            lock.lock();
            --m_nDelivering;
        }
        m_idle.notify_all();
    }
    m_idle.notify_all();
}
