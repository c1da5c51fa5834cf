#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QDir>
#include <QFileInfo>

#include <fstream>

#include <windows.h>

const char* const CServerScript::kStarterSuffix = ".cmd";

void CServerScript::WriteStarter(const std::string& strPath, const std::string& strCommand, Run run)
{
    // The command interpreter that runs it stays the started program, with the
    // server as its child. A command of its own interpreter ("cmd /c") is a new
    // process even where the command is another command script, which would
    // otherwise take over this one's interpreter.
    std::ofstream starter(strPath, std::ios::binary);
    starter << "@echo off\r\n";
    if (run == Run::Becomes)
    {
        starter << strCommand << " %*\r\n";
    }
    else
    {
        // With more than two quotes, "cmd /c" drops the first and the last.
        starter << "cmd /c \"" << strCommand << " %*\"\r\n";
    }
}

bool CServerScript::TakeExecuteRight(const std::string&)
{
    return false;
}

std::string CServerScript::Quoted(const std::string& strPath)
{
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
    const bool bEnded = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return bEnded;
}
