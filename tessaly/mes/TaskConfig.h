#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the project property table.
struct TaskParam
{
    std::string strField;     // the property field
    std::string strNameValue; // the property name and value
};

// The inputs of one Tessaly job, in the order that task files store them.
struct TaskConfig
{
    // Empties every text and the rows, and sets every number and flag to 0.
    void ResetTask() { *this = TaskConfig(); }

    std::string strServerPath; // server folder; the library is bound from it
    std::string strChipName;
    std::string strAdapterName;
    std::string strDataFile;
    std::string strPartitionTable; // empty when none
    std::int32_t nTaskCount = 0;   // passed devices that end a production run
    std::int32_t nFuncMode = 0;    // 1 to 5
    std::int32_t nParamCount = 0;  // rows, set just before a task file is written
    std::vector<TaskParam> params;
    std::string strProjectFile;
    std::int32_t bLoadDirect = 0; // load an existing project directly
    std::int32_t bCreateWithJson = 0;
    std::string strJsonFile;
};

// The name of function mode `mode` (1 "BlankCheck" to 5 "Secure"), also the order
// of the mode list; empty text for any other number.
std::string FuncModeName(std::int32_t mode);
