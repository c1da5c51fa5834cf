#include "common/process/ServerProcess.h"

#include <windows.h>

#include <tlhelp32.h>

#include <memory>
#include <vector>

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

// The attribute that makes a process in a job from its creation (Windows 10 on);
// the headers for Windows 7 do not name it. A system without it refuses the
// attribute, and the server is then assigned once started.
constexpr DWORD_PTR kJobListAttribute = ProcThreadAttributeValue(13, FALSE, TRUE, FALSE);

// The extended start-up information for one start, kept until the process is made.
struct JobStart
{
    STARTUPINFOEXW info{};
    std::vector<unsigned char> attributes;
    HANDLE job = nullptr; // the attribute's value, read when the process is made

    ~JobStart()
    {
        if (info.lpAttributeList != nullptr)
        {
            DeleteProcThreadAttributeList(info.lpAttributeList);
        }
    }

    bool Prepare(HANDLE hJob, const STARTUPINFOW& startup)
    {
        if (info.lpAttributeList != nullptr)
        {
            DeleteProcThreadAttributeList(info.lpAttributeList);
            info.lpAttributeList = nullptr;
        }
        job = hJob;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes.assign(size, 0);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size))
        {
            return false;
        }
        if (!UpdateProcThreadAttribute(list, 0, kJobListAttribute, &job, sizeof job, nullptr,
                                       nullptr))
        {
            DeleteProcThreadAttributeList(list);
            return false;
        }
        info.StartupInfo = startup;
        info.StartupInfo.cb = sizeof info;
        info.lpAttributeList = list;
        return true;
    }
};

} // namespace

struct CServerTie::State
{
    HANDLE job = nullptr;
};

CServerTie::CServerTie(QProcess& process) : m_process(process), m_state(std::make_unique<State>())
{
    // Not inheritable: a handle in the child would keep the job, and so the child,
    // alive after this program.
    m_state->job = CreateJobObjectW(nullptr, nullptr);
    if (m_state->job == nullptr)
    {
        qWarning("Server process: no job object (error %lu); the server may outlive this "
                 "program.",
                 GetLastError());
    }
    else
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(m_state->job, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits))
        {
            qWarning("Server process: the job does not end its processes with this program "
                     "(error %lu); the server may outlive this program.",
                     GetLastError());
        }
    }
    // The server waits in the job's door until it is in: what it starts before that
    // would not be in the job. Where the system can, it is made in the job, so that
    // a kill of this program before Started() does not leave it waiting for good.
    auto start = std::make_shared<JobStart>();
    process.setCreateProcessArgumentsModifier(
        [start, job = m_state->job](QProcess::CreateProcessArguments* arguments)
        {
            arguments->flags |= CREATE_SUSPENDED;
            if (job != nullptr && start->Prepare(job, *arguments->startupInfo))
            {
                arguments->startupInfo = &start->info.StartupInfo;
                arguments->flags |= EXTENDED_STARTUPINFO_PRESENT;
            }
        });
}

CServerTie::~CServerTie()
{
    if (m_state->job != nullptr)
    {
        CloseHandle(m_state->job);
    }
}

void CServerTie::Started()
{
    const auto pid = static_cast<DWORD>(m_process.processId());
    if (m_state->job != nullptr)
    {
        const HANDLE hProcess = OpenProcess(
            PROCESS_SET_QUOTA | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        BOOL bInJob = FALSE;
        if (hProcess == nullptr || (!(IsProcessInJob(hProcess, m_state->job, &bInJob) && bInJob) &&
                                    !AssignProcessToJobObject(m_state->job, hProcess)))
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
    if (m_state->job != nullptr)
    {
        TerminateJobObject(m_state->job, 1);
    }
}
