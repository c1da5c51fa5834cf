/*
 * Lists a call through each pointer of a bound CBrenlowApi that the tests exercise, beside the
 * text the recording library should note for it. A test walks kExports, checks isBound, runs call
 * and gathers record, then compares the gathered texts with what the library noted. The calls
 * share the global buffers below, so they are meant to run one after another.
 */
#pragma once

#include "tessaly/mes/BrenlowApi.h"

#include <iterator>

// Each member pointer gives its own instantiation, a plain function whose address fits the isBound
// field. The member's type is deduced, so pointers of different signatures share this one
// template.
template <auto Member> bool IsBound(const CBrenlowApi& api)
{
    return api.*Member != nullptr;
}

// One row per function, in the order the names are resolved: whether its pointer
// is set, a call through it, and what the recording library notes for that call.
struct ExportCase
{
    bool (*isBound)(const CBrenlowApi&);
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer.
    void (*call)(CBrenlowApi&);
    const char* record;
};

// Targets for the out parameters. Calls that pass g_buf also pass the literal 8, which appears
// again in their records as "(8)", so a new size has to be changed in all three places.
inline char g_buf[8];
inline unsigned long long g_checksum;
inline int g_length;

// Order matters: records are compared as a sequence. VX_CreateProject is the first row that passes
// arguments, and the variants test expects the convention line to name it, so a row with arguments
// placed before it would change that line. An argument in a lambda and its copy in the record must
// change together.
inline const ExportCase kExports[] = {
    {&IsBound<&CBrenlowApi::m_pfnStartService>, [](CBrenlowApi& a) { a.m_pfnStartService(); },
     "VX_StartService()"},
    {&IsBound<&CBrenlowApi::m_pfnStartServiceSimple>,
     [](CBrenlowApi& a) { a.m_pfnStartServiceSimple(); }, "VX_StartServiceSimple()"},
    {&IsBound<&CBrenlowApi::m_pfnStopService>, [](CBrenlowApi& a) { a.m_pfnStopService(); },
     "VX_StopService()"},
    {&IsBound<&CBrenlowApi::m_pfnCheckService>, [](CBrenlowApi& a) { a.m_pfnCheckService(); },
     "VX_CheckService()"},
    {&IsBound<&CBrenlowApi::m_pfnCreateProject>,
     [](CBrenlowApi& a) { a.m_pfnCreateProject("p.vzp", "{c}{a}", "d.bin", 5, 3); },
     "VX_CreateProject(p.vzp,{c}{a},d.bin,5,3)"},
    {&IsBound<&CBrenlowApi::m_pfnGetChecksum>,
     [](CBrenlowApi& a) { a.m_pfnGetChecksum(&g_checksum); }, "VX_GetChecksum()"},
    {&IsBound<&CBrenlowApi::m_pfnLoadProject>, [](CBrenlowApi& a) { a.m_pfnLoadProject("p.vzp"); },
     "VX_LoadProject(p.vzp)"},
    {&IsBound<&CBrenlowApi::m_pfnStartProject>, [](CBrenlowApi& a) { a.m_pfnStartProject(); },
     "VX_StartProject()"},
    {&IsBound<&CBrenlowApi::m_pfnStopProject>, [](CBrenlowApi& a) { a.m_pfnStopProject(); },
     "VX_StopProject()"},
    {&IsBound<&CBrenlowApi::m_pfnGetResult>, [](CBrenlowApi& a) { a.m_pfnGetResult(g_buf, 8); },
     "VX_GetResult(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetStatus>, [](CBrenlowApi& a) { a.m_pfnGetStatus(g_buf, 8); },
     "VX_GetStatus(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetStatus_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetStatus_Json(g_buf, 8); }, "VX_GetStatus_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetProgrammerInfo>,
     [](CBrenlowApi& a) { a.m_pfnGetProgrammerInfo(g_buf, 8); }, "VX_GetProgrammerInfo(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetProgrammerInfo_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetProgrammerInfo_Json(g_buf, 8); },
     "VX_GetProgrammerInfo_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnGetDllVersion>,
     [](CBrenlowApi& a) { a.m_pfnGetDllVersion(g_buf, 8); }, "VX_GetDllVersion(8)"},
    {&IsBound<&CBrenlowApi::m_pfnSetStartMode>, [](CBrenlowApi& a) { a.m_pfnSetStartMode(2); },
     "VX_SetStartMode(2)"},
    {&IsBound<&CBrenlowApi::m_pfnSetAutoStartResponseTime>,
     [](CBrenlowApi& a) { a.m_pfnSetAutoStartResponseTime(300); },
     "VX_SetAutoStartResponseTime(300)"},
    {&IsBound<&CBrenlowApi::m_pfnGetAutoStartResponseTime>,
     [](CBrenlowApi& a) { a.m_pfnGetAutoStartResponseTime(); }, "VX_GetAutoStartResponseTime()"},
    {&IsBound<&CBrenlowApi::m_pfnSetProjectParameter>,
     [](CBrenlowApi& a) { a.m_pfnSetProjectParameter("f", "n=v"); },
     "VX_SetProjectParameter(f,n=v)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadPartitionTable>,
     [](CBrenlowApi& a) { a.m_pfnLoadPartitionTable("t.mbn"); }, "VX_LoadPartitionTable(t.mbn)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadProjectWithLot>,
     [](CBrenlowApi& a) { a.m_pfnLoadProjectWithLot("p.vzp", "Program", 7); },
     "VX_LoadProjectWithLot(p.vzp,Program,7)"},
    {&IsBound<&CBrenlowApi::m_pfnGetReport_Json>,
     [](CBrenlowApi& a) { a.m_pfnGetReport_Json(g_buf, 8, &g_length); }, "VX_GetReport_Json(8)"},
    {&IsBound<&CBrenlowApi::m_pfnSetMsgHandle>,
     [](CBrenlowApi& a) { a.m_pfnSetMsgHandle(nullptr, nullptr); }, "VX_SetMsgHandle(null,null)"},
    {&IsBound<&CBrenlowApi::m_pfnLoadTaskDataToAutomatic>,
     [](CBrenlowApi& a) { a.m_pfnLoadTaskDataToAutomatic(1, "t"); },
     "VX_LoadTaskDataToAutomatic(1,t)"},
};
