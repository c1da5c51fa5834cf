#include "simulator/core/ScenarioFile.h"

#include <sys/stat.h>

CScenarioFile::SStamp CScenarioFile::Stamp() const
{
    struct stat status
    {
    };
    SStamp stamp;
    if (::stat(m_strPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        return stamp;
    }
    stamp.m_bExists = true;
    stamp.m_nIdentity = static_cast<std::uint64_t>(status.st_ino);
    stamp.m_nSize = static_cast<long long>(status.st_size);
    stamp.m_nSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    stamp.m_nNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}
