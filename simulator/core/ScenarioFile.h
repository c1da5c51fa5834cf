#pragma once

#include "simulator/core/Scenario.h"

#include <cstdint>
#include <string>

// The scenario file of a running front, read again whenever it has changed, so
// that a test can switch a fault on while the server runs.
class CScenarioFile
{
public:
    // Reads the file at once; `port` picks its section (0: none).
    CScenarioFile(std::string path, int port);

    const CScenario& Current() const { return m_scenario; }
    // Reads the file again when its time, size or identity changed since the last
    // read. A file that is gone gives the defaults; one that no longer parses
    // keeps the last scenario (a writer may be half way). True when replaced.
    bool Refresh();

private:
    struct SStamp
    {
        bool m_bExists = false;
        std::uint64_t m_nIdentity = 0; // the inode, or the Windows file index
        long long m_nSize = 0;
        long long m_nSeconds = 0;
        long m_nNanoseconds = 0;
        bool operator==(const SStamp&) const = default;
    };
    // From the system (ScenarioFilePosix.cpp, ScenarioFileWindows.cpp).
    SStamp Stamp() const;

    std::string m_strPath;
    int m_nPort;
    SStamp m_stamp;
    CScenario m_scenario;
};
