#pragma once

#include "common/platform/ForeignCall.h"
#include "common/platform/SharedLibrary.h"

#include <string>
#include <vector>

class CDlgLog;
class QWidget;

// The functions of the MES interface library, with their C signatures. The library
// does not declare its calling convention: every call goes through ForeignFunction,
// which works with either (cdecl or stdcall on 32-bit Windows), and the callback is
// registered through an entry that returns as the library's convention asks.
extern "C"
{
    typedef int (*ServerMsgProc)(void* user, const char* type, const char* data);
}

// The start of the log line in which a binding says which convention the library
// uses (once per binding, on a platform with more than one).
inline constexpr const char* kConventionLinePrefix = "Brenlow.dll 按 ";

using PfnStartService = ForeignFunction<int()>;
using PfnStartServiceSimple = ForeignFunction<int()>;
using PfnStopService = ForeignFunction<int()>;
using PfnCheckService = ForeignFunction<int()>;
using PfnCreateProject = ForeignFunction<int(const char* project, const char* chipAndAdapter,
                                             const char* dataOrJson, int taskCount, int funcMode)>;
using PfnGetChecksum = ForeignFunction<int(unsigned long long* checksum)>;
using PfnLoadProject = ForeignFunction<int(const char* project)>;
using PfnStartProject = ForeignFunction<int()>;
using PfnStopProject = ForeignFunction<int()>;
using PfnGetResult = ForeignFunction<int(char* buf, int size)>;
using PfnGetStatus = ForeignFunction<int(char* buf, int size)>;
using PfnGetStatusJson = ForeignFunction<int(char* buf, int size)>;
using PfnGetProgrammerInfo = ForeignFunction<int(char* buf, int size)>;
using PfnGetProgrammerInfoJson = ForeignFunction<int(char* buf, int size)>;
using PfnGetDllVersion = ForeignFunction<int(char* buf, int size)>;
using PfnSetStartMode = ForeignFunction<int(int mode)>;
using PfnSetAutoStartResponseTime = ForeignFunction<int(int ms)>;
using PfnGetAutoStartResponseTime = ForeignFunction<int()>;
using PfnSetProjectParameter = ForeignFunction<int(const char* field, const char* nameAndValue)>;
using PfnLoadPartitionTable = ForeignFunction<int(const char* path)>;
using PfnLoadProjectWithLot =
    ForeignFunction<int(const char* project, const char* modeName, int taskCount)>;
using PfnGetReportJson = ForeignFunction<int(char* buf, int size, int* length)>;
using PfnSetMsgHandle = ForeignFunction<int(ServerMsgProc proc, void* user)>;
using PfnLoadTaskDataToAutomatic = ForeignFunction<int(int kind, const char* taskData)>;

// One function of the library as the binding resolves it: its name and the bytes of
// its arguments on 32-bit Windows (the N of a decorated "name@N").
struct BrenlowFunction
{
    const char* exportedName;
    int argumentBytes;
};

// The 24 functions in the order the binding resolves them.
std::vector<BrenlowFunction> BrenlowFunctions();

// A name under which the library may export a function, and the convention that the
// form tells (Unknown for the plain name).
struct ExportForm
{
    std::string name;
    CallConvention convention;
};

// The forms the binding tries, in order: the plain name, then "name@N" and "_name@N"
// (stdcall), then "_name" (cdecl).
std::vector<ExportForm> ExportForms(const std::string& name, int argumentBytes);

// Tessaly's binding of the MES interface library: its path, its module and one
// pointer per exported function. A pointer that is null means that function is
// not bound; every caller checks its own pointer.
class CBrenlowApi
{
public:
    CBrenlowApi() = default;
    virtual ~CBrenlowApi();

    CBrenlowApi(const CBrenlowApi&) = delete;
    CBrenlowApi& operator=(const CBrenlowApi&) = delete;

    // Opens m_strPath and resolves every name in order; stops at the first name
    // that is missing. 0 when everything is bound, -1 otherwise. Each failure is
    // shown in a message box owned by m_pPromptOwner.
    int Load();

    // Stops the service through the library when that is bound, then releases the
    // library. The pointers keep their values until the next Load().
    void Unload();

    // Registers `proc` with `user` through VX_SetMsgHandle (which the caller has
    // checked is bound), by way of the entry that returns as the library expects.
    int RegisterCallback(ServerMsgProc proc, void* user);

    // The handler and user value that RegisterCallback registered last.
    ForeignCallbackRecord& CallbackRecord() { return m_binding.Callback(); }

    // The convention the library's names or calls have shown so far.
    CallConvention Convention() const { return m_binding.Learned(); }

    std::string m_strPath;
    ModuleHandle m_hModule = nullptr;

    PfnStartService m_pfnStartService = nullptr;
    PfnStartServiceSimple m_pfnStartServiceSimple = nullptr;
    PfnStopService m_pfnStopService = nullptr;
    PfnCheckService m_pfnCheckService = nullptr;
    PfnCreateProject m_pfnCreateProject = nullptr;
    PfnGetChecksum m_pfnGetChecksum = nullptr;
    PfnLoadProject m_pfnLoadProject = nullptr;
    PfnStartProject m_pfnStartProject = nullptr;
    PfnStopProject m_pfnStopProject = nullptr;
    PfnGetResult m_pfnGetResult = nullptr;
    PfnGetStatus m_pfnGetStatus = nullptr;
    PfnGetProgrammerInfo m_pfnGetProgrammerInfo = nullptr;
    PfnGetStatusJson m_pfnGetStatus_Json = nullptr;
    PfnGetProgrammerInfoJson m_pfnGetProgrammerInfo_Json = nullptr;
    PfnGetDllVersion m_pfnGetDllVersion = nullptr;
    PfnSetStartMode m_pfnSetStartMode = nullptr;
    PfnSetAutoStartResponseTime m_pfnSetAutoStartResponseTime = nullptr;
    PfnGetAutoStartResponseTime m_pfnGetAutoStartResponseTime = nullptr;
    PfnSetProjectParameter m_pfnSetProjectParameter = nullptr;
    PfnLoadPartitionTable m_pfnLoadPartitionTable = nullptr;
    PfnLoadProjectWithLot m_pfnLoadProjectWithLot = nullptr;
    PfnGetReportJson m_pfnGetReport_Json = nullptr;
    PfnSetMsgHandle m_pfnSetMsgHandle = nullptr;
    PfnLoadTaskDataToAutomatic m_pfnLoadTaskDataToAutomatic = nullptr;

    // Whether the last Load() found the library but not a library it needs; it has
    // said so in its own message box.
    bool DependencyMissing() const { return m_bDependencyMissing; }

    // Window that owns the binding's message boxes; null: no owner.
    QWidget* m_pPromptOwner = nullptr;
    // Where the binding says once which convention the library uses; null: nowhere.
    CDlgLog* m_pLog = nullptr;
    // The convention the callback returns by, from the settings; Unknown: the one the
    // library shows (cdecl until it shows one).
    CallConvention m_forcedConvention = CallConvention::Unknown;

private:
    void ReportConvention(CallConvention convention, const std::string& name, bool fromName) const;

    ForeignBinding m_binding;
    bool m_bDependencyMissing = false;
};
