/*
 * Binds the library at m_strPath to the function pointers of CBrenlowApi through one table. Load
 * clears the pointers, opens the library and walks the table, storing addresses until a name is
 * missing; Unload stops the service, if that function is bound, and releases the module. Both
 * passes of Load run over the same table, so a pointer that is bound there is also cleared there.
 */
#include "tessaly/mes/BrenlowApi.h"

#include "common/platform/Prompt.h"

#include <iterator>
#include <string>
#include <type_traits>

namespace
{

// One exported function: the name resolved, the short name that the failure
// message shows, and the member that receives its address.
struct BrenlowExport
{
    const char* exportedName;
    const char* shortName;
    void (*store)(CBrenlowApi& api, void* address);
};

// Each member pointer gives its own instance, so functions of differing signatures fit the single
// `store` type of the table. The cast takes its type from the member and checks nothing, so the
// typedefs must match the library. A null address clears the member.
template <auto Member> void StoreAddress(CBrenlowApi& api, void* address)
{
    using Pointer = std::remove_reference_t<decltype(api.*Member)>;
    api.*Member = reinterpret_cast<Pointer>(address);
}

// In the order the names are resolved.
constexpr BrenlowExport kExports[] = {
    {"VX_StartService", "StartService", &StoreAddress<&CBrenlowApi::m_pfnStartService>},
    {"VX_StartServiceSimple", "StartServiceSimple",
     &StoreAddress<&CBrenlowApi::m_pfnStartServiceSimple>},
    {"VX_StopService", "StopService", &StoreAddress<&CBrenlowApi::m_pfnStopService>},
    {"VX_CheckService", "CheckService", &StoreAddress<&CBrenlowApi::m_pfnCheckService>},
    {"VX_CreateProject", "CreateProject", &StoreAddress<&CBrenlowApi::m_pfnCreateProject>},
    {"VX_GetChecksum", "GetChecksum", &StoreAddress<&CBrenlowApi::m_pfnGetChecksum>},
    {"VX_LoadProject", "LoadProject", &StoreAddress<&CBrenlowApi::m_pfnLoadProject>},
    {"VX_StartProject", "StartProject", &StoreAddress<&CBrenlowApi::m_pfnStartProject>},
    {"VX_StopProject", "StopProject", &StoreAddress<&CBrenlowApi::m_pfnStopProject>},
    {"VX_GetResult", "GetResult", &StoreAddress<&CBrenlowApi::m_pfnGetResult>},
    {"VX_GetStatus", "GetStatus", &StoreAddress<&CBrenlowApi::m_pfnGetStatus>},
    {"VX_GetStatus_Json", "GetStatus_Json", &StoreAddress<&CBrenlowApi::m_pfnGetStatus_Json>},
    {"VX_GetProgrammerInfo", "GetProgrammerInfo",
     &StoreAddress<&CBrenlowApi::m_pfnGetProgrammerInfo>},
    {"VX_GetProgrammerInfo_Json", "GetProgrammerInfo_Json",
     &StoreAddress<&CBrenlowApi::m_pfnGetProgrammerInfo_Json>},
    {"VX_GetDllVersion", "GetDllVersion", &StoreAddress<&CBrenlowApi::m_pfnGetDllVersion>},
    {"VX_SetStartMode", "SetStartMode", &StoreAddress<&CBrenlowApi::m_pfnSetStartMode>},
    {"VX_SetAutoStartResponseTime", "SetAutoStartResponseTime",
     &StoreAddress<&CBrenlowApi::m_pfnSetAutoStartResponseTime>},
    {"VX_GetAutoStartResponseTime", "GetAutoStartResponseTime",
     &StoreAddress<&CBrenlowApi::m_pfnGetAutoStartResponseTime>},
    {"VX_SetProjectParameter", "SetProjectParameter",
     &StoreAddress<&CBrenlowApi::m_pfnSetProjectParameter>},
    {"VX_LoadPartitionTable", "LoadPartitionTable",
     &StoreAddress<&CBrenlowApi::m_pfnLoadPartitionTable>},
    {"VX_LoadProjectWithLot", "LoadProjectWithLot",
     &StoreAddress<&CBrenlowApi::m_pfnLoadProjectWithLot>},
    {"VX_GetReport_Json", "GetReport_Json", &StoreAddress<&CBrenlowApi::m_pfnGetReport_Json>},
    {"VX_SetMsgHandle", "SetMsgHandle", &StoreAddress<&CBrenlowApi::m_pfnSetMsgHandle>},
    {"VX_LoadTaskDataToAutomatic", "LoadTaskDataToAutomatic",
     &StoreAddress<&CBrenlowApi::m_pfnLoadTaskDataToAutomatic>},
};

// Matches the 24 pointers of the class. A new export needs a member, a row and a new count here; a
// pointer without a row would be neither bound nor cleared.
static_assert(std::size(kExports) == 24);

} // namespace

CBrenlowApi::~CBrenlowApi()
{
    Unload();
}

int CBrenlowApi::Load()
{
    // Pointers left from an earlier binding point into a library that is gone;
    // clear them so that a partial binding holds only addresses of this one.
    for (const BrenlowExport& entry : kExports)
    {
        entry.store(*this, nullptr);
    }

    int errorCode = 0;
    m_hModule = LoadSharedLibrary(m_strPath, &errorCode);
    const bool opened = m_hModule != nullptr;
    if (!opened)
    {
        ShowMessageBox(m_pPromptOwner,
                       "Open Brenlow.dll Failed, ErrorCode=" + std::to_string(errorCode));
    }

    for (const BrenlowExport& entry : kExports)
    {
        void* address = ResolveFunction(m_hModule, entry.exportedName);
        // What was stored so far stays bound, and an opened module stays open. If VX_CheckService,
        // the fourth name, is missing, three pointers are set, the other 21 are null and the
        // result is -1; Unload can still stop the service and release the library.
        if (address == nullptr)
        {
            ShowMessageBox(m_pPromptOwner, std::string("Export ") + entry.shortName + " failed");
            return -1;
        }
        entry.store(*this, address);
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
