#include "simulator/core/ScenarioFile.h"

#include "simulator/core/RegularFile.h"

#include <cstdio>

// The members are set in the order of their declaration, so the path is ready for Stamp. The stamp
// is taken before the file is read: a change in between shows up as a difference at the next
// Refresh.
CScenarioFile::CScenarioFile(std::string path, int port)
    : m_strPath(std::move(path)), m_nPort(port), m_stamp(Stamp()),
      m_scenario(CScenario::FromFile(m_strPath, port))
{
}

bool CScenarioFile::Refresh()
{
    const SStamp stamp = Stamp();
    if (stamp == m_stamp)
    {
        return false;
    }
    m_stamp = stamp;
    if (!stamp.m_bExists)
    {
        m_scenario = CScenario();
        return true;
    }
    std::string error;
    const auto text = CRegularFile::ReadAll(m_strPath, CRegularFile::kTextLimit, &error);
    CScenario scenario = text ? CScenario::FromText(*text, &error, m_nPort) : CScenario();
    if (!error.empty())
    {
        std::fprintf(stderr, "orvanta-sim: %s: %s; keeping the settings read before.\n",
                     m_strPath.c_str(), error.c_str());
        return false;
    }
    m_scenario = std::move(scenario);
    return true;
}
