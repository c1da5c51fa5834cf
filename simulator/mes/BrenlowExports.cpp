// The exported functions of libBrenlow.so, with C linkage, each handing its
// call to the library's one instance.
#include "simulator/mes/MesLibrary.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

using sim::CMesLibrary;

VX_EXPORT int VX_StartService(void)
{
    return CMesLibrary::Instance().StartService(true);
}
VX_EXPORT int VX_StartServiceSimple(void)
{
    return CMesLibrary::Instance().StartService(false);
}
VX_EXPORT int VX_StopService(void)
{
    return CMesLibrary::Instance().StopService();
}
VX_EXPORT int VX_CheckService(void)
{
    return CMesLibrary::Instance().CheckService();
}
VX_EXPORT int VX_CreateProject(const char* project, const char* chipAndAdapter,
                               const char* dataOrJson, int taskCount, int funcMode)
{
    return CMesLibrary::Instance().CreateProject(project, chipAndAdapter, dataOrJson, taskCount,
                                                 funcMode);
}
VX_EXPORT int VX_GetChecksum(unsigned long long* checksum)
{
    return CMesLibrary::Instance().GetChecksum(checksum);
}
VX_EXPORT int VX_LoadProject(const char* project)
{
    return CMesLibrary::Instance().LoadProject(project);
}
VX_EXPORT int VX_LoadProjectWithLot(const char* project, const char* modeName, int taskCount)
{
    return CMesLibrary::Instance().LoadProjectWithLot(project, modeName, taskCount);
}
VX_EXPORT int VX_StartProject(void)
{
    return CMesLibrary::Instance().StartProject();
}
VX_EXPORT int VX_StopProject(void)
{
    return CMesLibrary::Instance().StopProject();
}
VX_EXPORT int VX_GetResult(char* buffer, int size)
{
    return CMesLibrary::Instance().GetResult(buffer, size);
}
VX_EXPORT int VX_GetStatus(char* buffer, int size)
{
    return CMesLibrary::Instance().GetStatus(buffer, size);
}
VX_EXPORT int VX_GetStatus_Json(char* buffer, int size)
{
    return CMesLibrary::Instance().GetStatusJson(buffer, size);
}
VX_EXPORT int VX_GetProgrammerInfo(char* buffer, int size)
{
    return CMesLibrary::Instance().GetProgrammerInfo(buffer, size);
}
VX_EXPORT int VX_GetProgrammerInfo_Json(char* buffer, int size)
{
    return CMesLibrary::Instance().GetProgrammerInfoJson(buffer, size);
}
VX_EXPORT int VX_SetProjectParameter(const char* field, const char* nameAndValue)
{
    return CMesLibrary::Instance().SetProjectParameter(field, nameAndValue);
}
VX_EXPORT int VX_LoadPartitionTable(const char* path)
{
    return CMesLibrary::Instance().LoadPartitionTable(path);
}
VX_EXPORT int VX_GetReport_Json(char* buffer, int size, int* length)
{
    return CMesLibrary::Instance().GetReportJson(buffer, size, length);
}
VX_EXPORT int VX_SetMsgHandle(CMesLibrary::MsgProc proc, void* user)
{
    return CMesLibrary::Instance().SetMsgHandle(proc, user);
}
VX_EXPORT int VX_LoadTaskDataToAutomatic(int kind, const char* taskData)
{
    return CMesLibrary::Instance().LoadTaskDataToAutomatic(kind, taskData);
}
VX_EXPORT int VX_GetDllVersion(char* buffer, int size)
{
    return CMesLibrary::Instance().GetDllVersion(buffer, size);
}
VX_EXPORT int VX_SetStartMode(int mode)
{
    return CMesLibrary::Instance().SetStartMode(mode);
}
VX_EXPORT int VX_SetAutoStartResponseTime(int ms)
{
    return CMesLibrary::Instance().SetAutoStartResponseTime(ms);
}
VX_EXPORT int VX_GetAutoStartResponseTime(void)
{
    return CMesLibrary::Instance().GetAutoStartResponseTime();
}
