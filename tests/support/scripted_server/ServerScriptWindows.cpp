/*
 * Windows side of the starter and process checks: a command script passes its arguments on with
 * %*, and a process handle tells whether a process has ended.
 */
#include "tests/support/scripted_server/ServerScript.h"

#include <QDir>
#include <QFileInfo>

#include <fstream>

#include <windows.h>

const char* const CServerScript::kStarterSuffix = ".cmd";

void CServerScript::WriteStarter(const std::string& strPath, const std::string& strCommand)
{
    // The command interpreter that runs it stays the started program, with the
    // server as its child.
    std::ofstream(strPath, std::ios::binary) << "@echo off\r\n" << strCommand << " %*\r\n";
}

std::string CServerScript::Quoted(const std::string& strPath)
{
    // The command interpreter can take a forward slash for a switch, hence native separators.
    const QString absolute = QFileInfo(QString::fromStdString(strPath)).absoluteFilePath();
    return "\"" + QDir::toNativeSeparators(absolute).toStdString() + "\"";
}

bool CServerScript::ProcessEnded(qint64 pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
    {
        return true;
    }
    // A process handle is signalled once the process ends; the zero timeout polls without
    // blocking.
    const bool bEnded = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return bEnded;
}
