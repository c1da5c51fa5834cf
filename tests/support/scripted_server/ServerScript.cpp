/*
 * Writes a script and a shell starter into one temporary folder, then learns what the server did
 * by rereading the log it leaves there. The paths all derive from Folder(), which keeps starter,
 * script and log together. The static helpers pick a port and read a process's state from /proc.
 */
#include "tests/support/scripted_server/ServerScript.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <fstream>

CServerScript::CServerScript(const std::string& script)
{
    const std::string folder = Folder();
    std::ofstream(folder + "/script.txt") << script;
    const std::string starter = Program();
    // exec replaces the shell, so the process id of the started program is the server's own. The
    // stream closes with the statement, since a file still open for writing cannot be executed.
    std::ofstream(starter) << "#!/bin/sh\nexec '" << SCRIPTED_SERVER_PATH << "' --script '"
                           << folder << "/script.txt' --log '" << folder << "/server.log' \"$@\"\n";
    QFile::setPermissions(QString::fromStdString(starter),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::string CServerScript::Program() const
{
    return Folder() + "/server.sh";
}

std::string CServerScript::Folder() const
{
    return m_dir.path().toStdString();
}

std::vector<std::string> CServerScript::LogLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(Folder() + "/server.log");
    std::string line;
    while (std::getline(in, line))
    {
        lines.push_back(line);
    }
    return lines;
}

bool CServerScript::WaitForLogLine(const std::string& line, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&]
        {
            const std::vector<std::string> lines = LogLines();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        },
        timeoutMs);
}

quint16 CServerScript::FreePort()
{
    // Port 0 lets the system choose; the probe's destructor releases the port on return.
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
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
    // In "7 (a) b) Z" the last parenthesis is at 7, so the state is at 9.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool CServerScript::WaitForProcessEnd(qint64 pid, int timeoutMs)
{
    return QTest::qWaitFor([pid] { return ProcessEnded(pid); }, timeoutMs);
}
