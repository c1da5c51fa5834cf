#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One data file of a project.
struct CDataFile
{
    std::string m_strPath; // UTF-8 file-system path
    std::uint64_t m_nSize = 0;
};

// A programming project as the simulator keeps it. Texts are UTF-8.
struct CProject
{
    std::string m_strChip;
    std::string m_strAdapter;
    std::vector<CDataFile> m_dataFiles;
    std::string m_strPartitionTable; // empty when none
    int m_nFuncMode = 0;             // 1 to 5
    int m_nTaskCount = 0;
    std::vector<std::pair<std::string, std::string>> m_properties; // field, name and value
    std::uint64_t m_nChecksum = 0;                                 // CChecksum64 of the data
};

// The function mode names, 1 to 5: "BlankCheck", "Verify", "Program", "Erase",
// "Secure"; empty for any other number.
std::string ProjectFuncModeName(int mode);
// The number of a mode name (exact letters), or 0 when unknown.
int ProjectFuncModeFromName(std::string_view name);
