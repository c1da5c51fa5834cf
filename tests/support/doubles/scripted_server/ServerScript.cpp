#include "tests/support/doubles/scripted_server/ServerScript.h"

#include "tests/support/doubles/scripted_server/PortLock.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>

namespace
{

constexpr int kPortAttempts = 100;
// Ports are drawn from below every system's ephemeral range (Linux from 32768,
// Windows from 49152) and the programs' own 60000 and 60005: a port the system
// handed out as 0's choice could go to another test's outgoing connection between
// the probe's close and the server's bind, and under a loaded parallel suite it did.
constexpr int kFirstPort = 20000;
constexpr int kPastLastPort = 32768;

} // namespace

CServerScript::CServerScript(const std::string& script)
{
    const std::string folder = Folder();
    std::ofstream(folder + "/script.txt") << script;
    WriteStarter(Program(), Quoted(SCRIPTED_SERVER_PATH) + " --script " +
                                Quoted(folder + "/script.txt") + " --log " +
                                Quoted(folder + "/server.log"));
}

std::string CServerScript::Program() const
{
    return Folder() + "/server" + kStarterSuffix;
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

qint64 CServerScript::StartedPid(quint16 port, int demo) const
{
    const std::regex start("start port=" + std::to_string(port) + " demo=" + std::to_string(demo) +
                           R"( pid=(\d+))");
    for (const std::string& line : LogLines())
    {
        std::smatch match;
        if (std::regex_match(line, match, start))
        {
            return std::stoll(match[1]);
        }
    }
    return 0;
}

bool CServerScript::HasLogLine(const std::string& line) const
{
    const std::vector<std::string> lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool CServerScript::WaitForLogLine(const std::string& line, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return HasLogLine(line); }, timeoutMs);
}

quint16 CServerScript::FreePort()
{
    // A probed port is free only until the probe closes: test processes running
    // side by side could each be given it and then reach each other's servers. A
    // lock per port, held for the rest of this process, keeps them apart.
    static std::vector<std::unique_ptr<CPortLock>> heldLocks;
    const QString folder = QDir::temp().filePath("orvanta-test-ports");
    QDir().mkpath(folder);
    // Shared by every user's tests: one that made it first must let the others
    // put their locks there too (root's run before a plain user's).
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    for (int attempt = 0; attempt < kPortAttempts; ++attempt)
    {
        const auto port =
            static_cast<quint16>(QRandomGenerator::global()->bounded(kFirstPort, kPastLastPort));
        QTcpServer probe;
        if (!probe.listen(QHostAddress(QHostAddress::LocalHost), port))
        {
            continue;
        }
        if (std::unique_ptr<CPortLock> lock = CPortLock::Take(folder + "/" + QString::number(port)))
        {
            heldLocks.push_back(std::move(lock));
            return port;
        }
    }
    return 0;
}

bool CServerScript::WaitForProcessEnd(qint64 pid, int timeoutMs)
{
    return QTest::qWaitFor([pid] { return ProcessEnded(pid); }, timeoutMs);
}
