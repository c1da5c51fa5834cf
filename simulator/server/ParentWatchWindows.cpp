#include "simulator/server/ParentWatch.h"

#include <windows.h>

#include <tlhelp32.h>

namespace sim
{
namespace
{

// The id of the process that created this one; 0 when it is not listed.
DWORD ParentId()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && parent == 0;
         more = Process32NextW(snapshot, &entry))
    {
        if (entry.th32ProcessID == self)
            parent = entry.th32ParentProcessID;
    }
    CloseHandle(snapshot);
    return parent;
}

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
    const DWORD id = ParentId();
    if (id == 0)
        return;
    const HANDLE parent = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!parent)
        return;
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
        CloseHandle(reinterpret_cast<HANDLE>(m_parent));
}

bool CParentWatch::ParentAlive() const
{
    // A parent that could not be opened is taken as gone.
    return m_parent != 0 &&
           WaitForSingleObject(reinterpret_cast<HANDLE>(m_parent), 0) == WAIT_TIMEOUT;
}

} // namespace sim
