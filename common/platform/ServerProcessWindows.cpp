#include "common/platform/ServerProcess.h"

#include <windows.h>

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
        return;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(m_hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits))
    {
        qWarning("Server process: the job does not end its processes with this program (error "
                 "%lu); the server may outlive this program.",
                 GetLastError());
    }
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
    if (m_hJob == nullptr)
    {
        return;
    }
    const HANDLE hProcess = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                        static_cast<DWORD>(m_process.processId()));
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

void CServerTie::KillAll()
{
    if (m_hJob != nullptr)
    {
        TerminateJobObject(m_hJob, 1);
    }
}
