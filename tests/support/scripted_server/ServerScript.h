#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

#include <string>
#include <vector>

// One scripted server program for a test: writes the script and a starter that
// runs the scripted server with it (the path to give StartServer), and reads the
// log of what the server was started with and received. See ScriptedServer.cpp
// for the script's lines.
class CServerScript
{
public:
    explicit CServerScript(const std::string& script);

    // The program to start: it takes "--port P --demo D" like the real server.
    std::string Program() const;
    std::string Folder() const;

    std::vector<std::string> LogLines() const;
    // The process id of the server started with this port and demo mode, from its
    // log; 0 when none was.
    qint64 StartedPid(quint16 port, int demo) const;
    bool HasLogLine(const std::string& line) const;
    // Processes events until the log holds `line`; false after `timeoutMs`.
    bool WaitForLogLine(const std::string& line, int timeoutMs = 5000) const;

    // Writes a starter at `strPath` that runs `strCommand` with the arguments it is
    // given: an executable shell script on POSIX, a command script on Windows,
    // whose name ends in kStarterSuffix.
    static void WriteStarter(const std::string& strPath, const std::string& strCommand);
    static const char* const kStarterSuffix;
    // `strPath` as one word of a starter's command.
    static std::string Quoted(const std::string& strPath);
    // A loopback port that nothing listens on at the moment and that no other
    // caller of this, in any process, is given while this process runs.
    static quint16 FreePort();
    // True when the process no longer runs (gone, or a zombie waiting to be reaped).
    static bool ProcessEnded(qint64 pid);
    static bool WaitForProcessEnd(qint64 pid, int timeoutMs = 5000);

private:
    QTemporaryDir m_dir;
};
