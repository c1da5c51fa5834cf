/*
 * Keeps a scenario in step with its file by comparing stamps taken with stat. The constructor
 * loads once; after that, Current changes only through Refresh, which reads the file again when
 * the stamp differs.
 */
#include "simulator/core/ScenarioFile.h"

#include "simulator/core/RegularFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace sim
{

// The members are set in the order of their declaration, so the path is ready for Stamp. The stamp
// is taken before the file is read: a change in between shows up as a difference at the next
// Refresh.
CScenarioFile::CScenarioFile(std::string path, int port)
    : m_strPath(std::move(path)), m_nPort(port), m_stamp(Stamp()),
      m_scenario(CScenario::FromFile(m_strPath, port))
{
}

CScenarioFile::SStamp CScenarioFile::Stamp() const
{
    struct stat status
    {
    };
    SStamp stamp;
    if (::stat(m_strPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return stamp;
    stamp.m_bExists = true;
    stamp.m_nInode = static_cast<unsigned long>(status.st_ino);
    stamp.m_nSize = static_cast<long long>(status.st_size);
    stamp.m_nSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    stamp.m_nNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

bool CScenarioFile::Refresh()
{
    const SStamp stamp = Stamp();
    if (stamp == m_stamp)
        return false;
    // Stored before the read succeeds, so a broken file is reported once and not tried again until
    // it changes.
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

} // namespace sim
