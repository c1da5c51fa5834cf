#include "tessaly/mes/BrenlowApi.h"

#include "common/log/DlgLog.h"
#include "common/toolkit/Prompt.h"

#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace
{

// One exported function: the name resolved, the short name that the failure
// message shows, the member that receives its address, and the bytes of its
// arguments on 32-bit Windows (the N of a decorated name "name@N").
struct BrenlowExport
{
    const char* exportedName;
    const char* shortName;
    void (*store)(CBrenlowApi& api, void* address, ForeignBinding* binding, const char* name);
    int argumentBytes;
};

template <auto Member>
void Store(CBrenlowApi& api, void* address, ForeignBinding* binding, const char* name)
{
    (api.*Member).Bind(address, binding, name);
}

template <auto Member> constexpr int ArgumentBytes()
{
    using Function = std::remove_reference_t<decltype(std::declval<CBrenlowApi&>().*Member)>;
    return 4 * Function::kArgumentCount;
}

template <auto Member>
constexpr BrenlowExport Export(const char* exportedName, const char* shortName)
{
    return {exportedName, shortName, &Store<Member>, ArgumentBytes<Member>()};
}

// In the order the names are resolved.
constexpr BrenlowExport kExports[] = {
    Export<&CBrenlowApi::m_pfnStartService>("VX_StartService", "StartService"),
    Export<&CBrenlowApi::m_pfnStartServiceSimple>("VX_StartServiceSimple", "StartServiceSimple"),
    Export<&CBrenlowApi::m_pfnStopService>("VX_StopService", "StopService"),
    Export<&CBrenlowApi::m_pfnCheckService>("VX_CheckService", "CheckService"),
    Export<&CBrenlowApi::m_pfnCreateProject>("VX_CreateProject", "CreateProject"),
    Export<&CBrenlowApi::m_pfnGetChecksum>("VX_GetChecksum", "GetChecksum"),
    Export<&CBrenlowApi::m_pfnLoadProject>("VX_LoadProject", "LoadProject"),
    Export<&CBrenlowApi::m_pfnStartProject>("VX_StartProject", "StartProject"),
    Export<&CBrenlowApi::m_pfnStopProject>("VX_StopProject", "StopProject"),
    Export<&CBrenlowApi::m_pfnGetResult>("VX_GetResult", "GetResult"),
    Export<&CBrenlowApi::m_pfnGetStatus>("VX_GetStatus", "GetStatus"),
    Export<&CBrenlowApi::m_pfnGetStatus_Json>("VX_GetStatus_Json", "GetStatus_Json"),
    Export<&CBrenlowApi::m_pfnGetProgrammerInfo>("VX_GetProgrammerInfo", "GetProgrammerInfo"),
    Export<&CBrenlowApi::m_pfnGetProgrammerInfo_Json>("VX_GetProgrammerInfo_Json",
                                                      "GetProgrammerInfo_Json"),
    Export<&CBrenlowApi::m_pfnGetDllVersion>("VX_GetDllVersion", "GetDllVersion"),
    Export<&CBrenlowApi::m_pfnSetStartMode>("VX_SetStartMode", "SetStartMode"),
    Export<&CBrenlowApi::m_pfnSetAutoStartResponseTime>("VX_SetAutoStartResponseTime",
                                                        "SetAutoStartResponseTime"),
    Export<&CBrenlowApi::m_pfnGetAutoStartResponseTime>("VX_GetAutoStartResponseTime",
                                                        "GetAutoStartResponseTime"),
    Export<&CBrenlowApi::m_pfnSetProjectParameter>("VX_SetProjectParameter", "SetProjectParameter"),
    Export<&CBrenlowApi::m_pfnLoadPartitionTable>("VX_LoadPartitionTable", "LoadPartitionTable"),
    Export<&CBrenlowApi::m_pfnLoadProjectWithLot>("VX_LoadProjectWithLot", "LoadProjectWithLot"),
    Export<&CBrenlowApi::m_pfnGetReport_Json>("VX_GetReport_Json", "GetReport_Json"),
    Export<&CBrenlowApi::m_pfnSetMsgHandle>("VX_SetMsgHandle", "SetMsgHandle"),
    Export<&CBrenlowApi::m_pfnLoadTaskDataToAutomatic>("VX_LoadTaskDataToAutomatic",
                                                       "LoadTaskDataToAutomatic"),
};

// Matches the 24 pointers of the class. A new export needs a member, a row and a new count here; a
// pointer without a row would be neither bound nor cleared.
static_assert(std::size(kExports) == 24);

// The address of one export under the first of its forms that the library has.
struct ResolvedName
{
    void* address = nullptr;
    std::string name;
    CallConvention convention = CallConvention::Unknown;
};

ResolvedName ResolveExport(ModuleHandle module, const BrenlowExport& entry)
{
    for (const ExportForm& form : ExportForms(entry.exportedName, entry.argumentBytes))
    {
        if (void* address = ResolveFunction(module, form.name.c_str()))
        {
            return {address, form.name, form.convention};
        }
    }
    return {};
}

} // namespace

std::vector<BrenlowFunction> BrenlowFunctions()
{
    std::vector<BrenlowFunction> functions;
    for (const BrenlowExport& entry : kExports)
    {
        functions.push_back({entry.exportedName, entry.argumentBytes});
    }
    return functions;
}

std::vector<ExportForm> ExportForms(const std::string& name, int argumentBytes)
{
    const std::string bytes = std::to_string(argumentBytes);
    return {
        {name, CallConvention::Unknown},
        {name + "@" + bytes, CallConvention::Stdcall},
        {"_" + name + "@" + bytes, CallConvention::Stdcall},
        {"_" + name, CallConvention::Cdecl},
    };
}

CBrenlowApi::~CBrenlowApi()
{
    Unload();
}

int CBrenlowApi::Load()
{
    m_binding.Reset(m_forcedConvention);
    m_binding.m_report = [this](CallConvention convention, const std::string& name, bool fromName)
    { ReportConvention(convention, name, fromName); };
    m_binding.m_oddPops = [this](const std::string& name, int popped, int argumentBytes)
    {
        PostLogLine(m_pLog, "Brenlow.dll 的函数 " + name + " 返回时清理了 " +
                                std::to_string(popped) + " 字节参数，而程序传入的是 " +
                                std::to_string(argumentBytes) + " 字节：它的参数与接口不符。");
    };

    // Pointers left from an earlier binding point into a library that is gone;
    // clear them so that a partial binding holds only addresses of this one.
    for (const BrenlowExport& entry : kExports)
    {
        entry.store(*this, nullptr, nullptr, entry.exportedName);
    }

    int errorCode = 0;
    std::string missingDependency;
    m_hModule = LoadSharedLibrary(m_strPath, &errorCode, &missingDependency);
    const bool opened = m_hModule != nullptr;
    m_bDependencyMissing = !missingDependency.empty();
    if (m_bDependencyMissing)
    {
        // The library is where it should be: the server path is right, and its
        // names cannot be looked up.
        const bool named = missingDependency.find_first_of(" \t") == std::string::npos;
        const std::string code = "（ErrorCode=" + std::to_string(errorCode) + "）。";
        ShowMessageBox(m_pPromptOwner,
                       named ? "Brenlow.dll 依赖的 " + missingDependency +
                                   " 找不到，请把它放到 Brenlow.dll 所在的文件夹" + code
                             : "Brenlow.dll 依赖的库找不到：" + missingDependency + code);
        return -1;
    }
    if (!opened)
    {
        ShowMessageBox(m_pPromptOwner,
                       "Open Brenlow.dll Failed, ErrorCode=" + std::to_string(errorCode));
    }

    for (const BrenlowExport& entry : kExports)
    {
        const ResolvedName resolved = ResolveExport(m_hModule, entry);
        if (resolved.address == nullptr)
        {
            ShowMessageBox(m_pPromptOwner, std::string("Export ") + entry.shortName + " failed");
            return -1;
        }
        entry.store(*this, resolved.address, &m_binding, entry.exportedName);
        m_binding.LearnFromName(resolved.convention, resolved.name);
    }
    return opened ? 0 : -1;
}

void CBrenlowApi::Unload()
{
    // The handle, not the pointers, tells whether a library is loaded. The pointers outlive the
    // release, so without this test the destructor, running after an explicit Unload, would call
    // through a stale address.
    if (m_hModule == nullptr)
    {
        return;
    }
    // Must come before the release, since the function's code lies in the library. The pointer is
    // null when Load ended before reaching its name.
    if (m_pfnStopService != nullptr)
    {
        m_pfnStopService();
    }
    ReleaseSharedLibrary(m_hModule);
    m_hModule = nullptr;
}

int CBrenlowApi::RegisterCallback(ServerMsgProc proc, void* user)
{
    ForeignCallbackRecord& record = m_binding.Callback();
    record.handler = proc;
    record.user = user;
    const ForeignCallbackPair pair = ForeignCallbackFor(record);
    return m_pfnSetMsgHandle(pair.entry, pair.user);
}

void CBrenlowApi::ReportConvention(CallConvention convention, const std::string& name,
                                   bool fromName) const
{
    if (!kConventionsDiffer)
    {
        return;
    }
    std::string line =
        kConventionLinePrefix + std::string(ConventionName(convention)) + " 约定调用（";
    line +=
        fromName ? "由导出名 " + name + " 得知）。" : "由调用 " + name + " 时栈指针的变化得知）。";
    if (m_forcedConvention != CallConvention::Unknown)
    {
        line += "回调按设置 LibraryConvention 的 " +
                std::string(ConventionName(m_forcedConvention)) + " 约定返回。";
    }
    PostLogLine(m_pLog, line);
}
