#pragma once

#include "common/platform/SharedLibrary.h"

#include <string>

class QWidget;

// The functions of the MES interface library, with its C signatures. They and the
// callback use the platform's default C calling convention (cdecl on 32-bit Windows),
// as the library declares them, so no convention is named here.
extern "C"
{
    typedef int (*ServerMsgProc)(void* user, const char* type, const char* data);

    typedef int (*PfnStartService)();
    typedef int (*PfnStartServiceSimple)();
    typedef int (*PfnStopService)();
    typedef int (*PfnCheckService)();
    typedef int (*PfnCreateProject)(const char* project, const char* chipAndAdapter,
                                    const char* dataOrJson, int taskCount, int funcMode);
    typedef int (*PfnGetChecksum)(unsigned long long* checksum);
    typedef int (*PfnLoadProject)(const char* project);
    typedef int (*PfnStartProject)();
    typedef int (*PfnStopProject)();
    typedef int (*PfnGetResult)(char* buf, int size);
    typedef int (*PfnGetStatus)(char* buf, int size);
    typedef int (*PfnGetStatusJson)(char* buf, int size);
    typedef int (*PfnGetProgrammerInfo)(char* buf, int size);
    typedef int (*PfnGetProgrammerInfoJson)(char* buf, int size);
    typedef int (*PfnGetDllVersion)(char* buf, int size);
    typedef int (*PfnSetStartMode)(int mode);
    typedef int (*PfnSetAutoStartResponseTime)(int ms);
    typedef int (*PfnGetAutoStartResponseTime)();
    typedef int (*PfnSetProjectParameter)(const char* field, const char* nameAndValue);
    typedef int (*PfnLoadPartitionTable)(const char* path);
    typedef int (*PfnLoadProjectWithLot)(const char* project, const char* modeName, int taskCount);
    typedef int (*PfnGetReportJson)(char* buf, int size, int* length);
    typedef int (*PfnSetMsgHandle)(ServerMsgProc proc, void* user);
    typedef int (*PfnLoadTaskDataToAutomatic)(int kind, const char* taskData);
}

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

    // Window that owns the binding's message boxes; null: no owner.
    QWidget* m_pPromptOwner = nullptr;
};
