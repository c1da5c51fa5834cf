#include "tests/support/system/Processes.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <tlhelp32.h>

#include <vector>

namespace
{

// The program file of a process that still runs; empty when it has ended or
// cannot be looked at.
QString RunningImage(DWORD pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
    {
        return {};
    }
    QString image;
    // Long paths reach 32767 characters.
    std::vector<wchar_t> buffer(32768);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
        QueryFullProcessImageNameW(process, 0, buffer.data(), &size))
    {
        image = QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(size));
    }
    CloseHandle(process);
    return image;
}

} // namespace

std::vector<qint64> ProcessesOf(const QString& program)
{
    std::vector<qint64> pids;
    const QString target = QDir::toNativeSeparators(QFileInfo(program).canonicalFilePath());
    if (target.isEmpty())
    {
        return pids;
    }
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
    {
        return pids;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
    {
        if (RunningImage(entry.th32ProcessID).compare(target, Qt::CaseInsensitive) == 0)
        {
            pids.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return pids;
}

bool KillProcess(qint64 pid)
{
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
    {
        return false;
    }
    // The exit code QProcess::kill gives, which QProcess reports as a crash, as it
    // does a child ended by SIGKILL.
    const bool ended = TerminateProcess(process, 0xf291) != 0;
    CloseHandle(process);
    return ended;
}

std::optional<bool> StartsWithFreshSignals(qint64)
{
    return std::nullopt;
}
