#include "simulator/server/ParentWatch.h"

#include "common/platform/ParentProcess.h"

#include <windows.h>

namespace
{

// Process ids are used again: a process that started after this one is not its
// parent, whose id it only took over.
bool StartedBefore(HANDLE process, HANDLE self)
{
    FILETIME created{}, selfCreated{}, unused1{}, unused2{}, unused3{};
    return GetProcessTimes(process, &created, &unused1, &unused2, &unused3) &&
           GetProcessTimes(self, &selfCreated, &unused1, &unused2, &unused3) &&
           CompareFileTime(&created, &selfCreated) <= 0;
}

} // namespace

CParentWatch::CParentWatch()
{
    const auto id = static_cast<DWORD>(ParentProcessId());
    if (id == 0)
    {
        return;
    }
    const HANDLE parent = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!parent)
    {
        return;
    }
    if (!StartedBefore(parent, GetCurrentProcess()))
    {
        CloseHandle(parent);
        return;
    }
    m_parent = reinterpret_cast<std::intptr_t>(parent);
}

CParentWatch::~CParentWatch()
{
    if (m_parent != 0)
    {
        CloseHandle(reinterpret_cast<HANDLE>(m_parent));
    }
}

bool CParentWatch::ParentAlive() const
{
    // A parent that could not be opened is taken as gone.
    return m_parent != 0 &&
           WaitForSingleObject(reinterpret_cast<HANDLE>(m_parent), 0) == WAIT_TIMEOUT;
}
