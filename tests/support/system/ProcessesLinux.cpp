/*
 * Reads /proc to find processes by executable and to inspect their signal masks, and kills by
 * process id. An unreadable status file yields an empty field, which StartsWithFreshSignals turns
 * into false rather than nullopt.
 */
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/system/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>

#include <string>

namespace
{

// The text after `field` in the process's status, empty when it cannot be read.
std::string StatusField(qint64 pid, const std::string& field)
{
    QFile status("/proc/" + QString::number(pid) + "/status");
    if (!status.open(QIODevice::ReadOnly))
    {
        return {};
    }
    for (const QByteArray& line : status.readAll().split('\n'))
    {
        if (line.startsWith(QByteArray::fromStdString(field + ":")))
        {
            // For "SigBlk" the value starts at 7: six letters and the colon.
            return line.mid(static_cast<qsizetype>(field.size()) + 1).trimmed().toStdString();
        }
    }
    return {};
}

} // namespace

std::vector<qint64> ProcessesOf(const QString& program)
{
    // The exe links in /proc hold resolved paths, so a program given through a symbolic link must
    // be resolved before comparing.
    const QString target = QFileInfo(program).canonicalFilePath();
    std::vector<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Entries such as "self" are not numbers and drop out here.
        if (ok && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == target &&
            !CServerScript::ProcessEnded(pid))
        {
            pids.push_back(pid);
        }
    }
    return pids;
}

bool KillProcess(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

std::optional<bool> StartsWithFreshSignals(qint64 pid)
{
    // The kernel prints a mask as 16 hex digits, one bit per signal, so all zeros means none is
    // set.
    const std::string none = "0000000000000000";
    return StatusField(pid, "SigBlk") == none && StatusField(pid, "SigIgn") == none;
}
