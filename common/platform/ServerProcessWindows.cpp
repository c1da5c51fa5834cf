#include "common/platform/ServerProcess.h"

#include <windows.h>

#include <tlhelp32.h>

namespace
{

// Lets the threads of a process started suspended run; false when none could be
// resumed.
bool ResumeProcess(DWORD pid)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    bool bResumed = false;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    {
        if (entry.th32OwnerProcessID != pid)
        {
            continue;
        }
        if (const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID))
        {
            bResumed = ResumeThread(thread) != static_cast<DWORD>(-1) || bResumed;
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
    return bResumed;
}

} // namespace

CServerTie::CServerTie(QProcess& process) : m_process(process)
{
    // Not inheritable: a handle in the child would keep the job, and so the child,
    // alive after this program.
    m_hJob = CreateJobObjectW(nullptr, nullptr);
    if (m_hJob == nullptr)
    {
        qWarning("Server process: no job object (error %lu); the server may outlive this "
                 "program.",
                 GetLastError());
    }
    else
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(m_hJob, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits))
        {
            qWarning("Server process: the job does not end its processes with this program "
                     "(error %lu); the server may outlive this program.",
                     GetLastError());
        }
    }
    // The server waits in the job's door until it is in: what it starts before that
    // would not be in the job.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments)
                                              { arguments->flags |= CREATE_SUSPENDED; });
}

CServerTie::~CServerTie()
{
    if (m_hJob != nullptr)
    {
        CloseHandle(m_hJob);
    }
}

void CServerTie::Started()
{
    const auto pid = static_cast<DWORD>(m_process.processId());
    if (m_hJob != nullptr)
    {
        const HANDLE hProcess = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, pid);
        if (hProcess == nullptr || !AssignProcessToJobObject(m_hJob, hProcess))
        {
            qWarning("Server process: the server is not in the job (error %lu); it may outlive "
                     "this program.",
                     GetLastError());
        }
        if (hProcess != nullptr)
        {
            CloseHandle(hProcess);
        }
    }
    if (!ResumeProcess(pid))
    {
        qWarning("Server process: the server could not be let run (error %lu); it is ended.",
                 GetLastError());
        m_process.kill();
    }
}

void CServerTie::KillAll()
{
    if (m_hJob != nullptr)
    {
        TerminateJobObject(m_hJob, 1);
    }
}
