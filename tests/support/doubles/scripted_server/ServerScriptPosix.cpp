/*
 * Writes the shell scripts that start the scripted server and tells through /proc whether a
 * process has ended. Each script passes its own arguments on with "$@", so the port and demo mode
 * given to it reach the server.
 */
#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QFile>

#include <fstream>

const char* const CServerScript::kStarterSuffix = ".sh";

void CServerScript::WriteStarter(const std::string& strPath, const std::string& strCommand, Run run)
{
    std::ofstream starter(strPath);
    starter << "#!/bin/sh\n";
    switch (run)
    {
    case Run::Becomes:
        // exec keeps the process id, so the pid the server logs is that of the program the caller
        // started.
        starter << "exec " << strCommand << " \"$@\"\n";
        break;
    case Run::AsChild:
        starter << strCommand << " \"$@\"\n";
        break;
    case Run::InBackground:
        starter << strCommand << " \"$@\" &\nwait\n";
        break;
    }
    starter.close();
    QFile::setPermissions(QString::fromStdString(strPath),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool CServerScript::TakeExecuteRight(const std::string& strPath)
{
    return QFile::setPermissions(QString::fromStdString(strPath),
                                 QFile::ReadOwner | QFile::WriteOwner);
}

std::string CServerScript::Quoted(const std::string& strPath)
{
    return "'" + strPath + "'";
}

bool CServerScript::ProcessEnded(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
    {
        return true;
    }
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const std::size_t close = text.rfind(')');
    // In "42 (a) b) Z 1" the last ')' is at index 8 and the state at 10; Z marks a zombie.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}
