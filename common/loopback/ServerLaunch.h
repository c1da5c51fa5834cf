#pragma once

#include "common/loopback/ServerTimeouts.h"
#include "common/process/ServerProcess.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDeadlineTimer;
class QProcess;
class QTcpSocket;

// The server program of one loopback client: started with the port and demo
// mode, connected to on loopback once it listens, and ended. The program never
// outlives this object, nor this program.
class CServerLaunch
{
public:
    CServerLaunch(const ServerTimeouts& timeouts, const std::function<bool()>& interrupted);
    ~CServerLaunch();

    CServerLaunch(const CServerLaunch&) = delete;
    CServerLaunch& operator=(const CServerLaunch&) = delete;

    // Starts `strPath` and connects to it, to that program only. The connected
    // socket, or null with the reason in Error() (the program is then ended).
    QTcpSocket* Start(const std::string& strPath, std::uint32_t nPort, std::uint32_t nDemoMode);
    // Ends the program, killing it and what it started when it does not end
    // before `deadline`; true when it ended. Nothing to end gives true.
    bool End(const QDeadlineTimer& deadline);

    bool Running() const { return m_pProcess != nullptr; }
    qint64 ProcessId() const;
    // Why the last start failed, as a sentence; empty after one that succeeded.
    const std::string& Error() const { return m_strError; }

    bool Interrupted() const { return m_interrupted && m_interrupted(); }
    // How long one wait may block before the interruption is asked again.
    int WaitSlice(int remainingMs) const;

private:
    // The socket once the started program listens; null, with the reason in
    // m_strError, when it ends, another program holds the port, or the deadline
    // passes. `bPortWasFree`: nothing listened on the port before the start.
    QTcpSocket* Connect(const std::string& strPath, std::uint32_t nPort, bool bPortWasFree,
                        const QDeadlineTimer& deadline);
    const ServerTimeouts& m_timeouts;
    const std::function<bool()>& m_interrupted;
    std::unique_ptr<QProcess> m_pProcess;
    std::unique_ptr<CServerTie> m_pTie;
    std::string m_strError;
};
