#pragma once

#include "tessaly/mes/MesWorkflow.h"
#include "tests/e2e/SimServerFolder.h"

#include <string>

// The one-click command as an operator sets it up for the simulator in `server`:
// make, load, run to `taskCount` devices and save the report, with a partition
// table and one property.
inline void SetUpOneClick(CMesWorkflow& workflow, CSimServerFolder& server, int taskCount)
{
    server.WriteFile("table.mbn", std::string(48, '\x01'));
    workflow.m_strServerPath = server.Folder();
    workflow.m_strProjectFile = server.Path("lot.vzp");
    workflow.m_bMakeProject = true;
    workflow.m_bLoadProject = true;
    workflow.m_bRunTask = true;
    workflow.m_bSaveReport = true;
    TaskConfig& task = workflow.m_task;
    task.strServerPath = server.Folder();
    task.strChipName = "W25Q64JV";
    task.strAdapterName = "SOP8-200mil";
    task.strDataFile = server.Path("data.bin");
    task.strPartitionTable = server.Path("table.mbn");
    task.strProjectFile = server.Path("lot.vzp");
    task.nTaskCount = taskCount;
    task.nFuncMode = 3;
    task.params = {{"Operation", "Verify=1"}};
    task.nParamCount = 1;
}
