#pragma once

#include <cstdint>

// What Corvane calls on the service control and what it relies on: dispatch ids
// of its methods and properties, the event, and the names of the commands and
// events that travel through them. Results: 0 means success unless a command
// says otherwise ("SiteScanAndConnect" answers the number of connected sites).
namespace vxsvc
{

// The maker's control class.
constexpr const char* kClassId = "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";

enum DispatchId : std::int32_t
{
    DISPID_StartServer = 1, // method (text server path) -> long, 0 = started
    DISPID_StopServer = 2,  // method () -> long, 0 = stopped
    DISPID_Command = 3,     // method (text name, variant input, variant* output) -> long
    DISPID_SetMonitor = 4,  // method (long on) -> nothing
    DISPID_Port = 5,        // property put, unsigned 32-bit
    DISPID_DemoMode = 6,    // property put, unsigned 32-bit, 0 or 1
};

// ServiceEvent (event name, variant* data, long* result, variant* unused).
constexpr std::int32_t DISPID_ServiceEvent = 1;

namespace command
{
constexpr const char* SiteScanAndConnect = "SiteScanAndConnect";
constexpr const char* LoadProject = "LoadProject";
constexpr const char* SetSNStrategy = "SetSNStrategy";
constexpr const char* InitSiteEnv = "InitSiteEnv";
constexpr const char* GetProjectInfo = "GetProjectInfo";
constexpr const char* SiteDisconnect = "SiteDisconnect";
constexpr const char* DoJob = "DoJob";
constexpr const char* GetAdapterEn = "GetAdapterEn";
constexpr const char* SetAdapterEn = "SetAdapterEn";
constexpr const char* EnableSN = "EnableSN";
constexpr const char* SetSN = "SetSN";
constexpr const char* GetSktCounter = "GetSktCounter";
constexpr const char* GetErrCode = "GetErrCode";
constexpr const char* GetSktInfoExt = "GetSktInfoExt";
constexpr const char* DoCustom = "DoCustom";
} // namespace command

namespace event
{
constexpr const char* Output = "Output";
constexpr const char* SetProgress = "SetProgress";
constexpr const char* SetStatus = "SetStatus";
constexpr const char* SetLoadResult = "SetLoadResult";
constexpr const char* SetJobResult = "SetJobResult";
constexpr const char* StatusChange = "StatusChange";
constexpr const char* SetInitResult = "SetInitResult";
constexpr const char* DoCustom = "DoCustom";
} // namespace event

} // namespace vxsvc
