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

    // How a starter runs its command. Becomes: the starter's process becomes it
    // where the system can (POSIX exec); a command script runs a program as its
    // child, and goes on with another command script in its own interpreter.
    // AsChild: as a child process that the starter waits for. InBackground: as a
    // child in the background that the starter then waits for (a command script
    // has no background job and runs it as with AsChild).
    enum class Run
    {
        Becomes,
        AsChild,
        InBackground,
    };
    // Writes a starter at `strPath` that runs `strCommand` with the arguments it is
    // given: an executable shell script on POSIX, a command script on Windows,
    // whose name ends in kStarterSuffix.
    static void WriteStarter(const std::string& strPath, const std::string& strCommand,
                             Run run = Run::Becomes);
    static const char* const kStarterSuffix;
    // Takes from the file at `strPath` the right to be run; false where the system
    // gives files no such right, and a test that needs it then skips with
    // kNoExecuteRight.
    static bool TakeExecuteRight(const std::string& strPath);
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

inline constexpr const char* kNoExecuteRight =
    "This system has no right to run a file that a test could take away.";
