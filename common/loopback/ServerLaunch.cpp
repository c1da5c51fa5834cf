#include "common/loopback/ServerLaunch.h"

#include "common/loopback/LoopbackListener.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace
{

// Pause between connect attempts, while watching whether the program exited.
constexpr int kConnectRetryMs = 100;
// How often a wait asks whether it is interrupted.
constexpr int kInterruptionSliceMs = 50;

int Remaining(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

CServerLaunch::CServerLaunch(const ServerTimeouts& timeouts,
                             const std::function<bool()>& interrupted)
    : m_timeouts(timeouts), m_interrupted(interrupted)
{
}

CServerLaunch::~CServerLaunch()
{
    End(QDeadlineTimer(0));
}

qint64 CServerLaunch::ProcessId() const
{
    return m_pProcess ? m_pProcess->processId() : 0;
}

QTcpSocket* CServerLaunch::Start(const std::string& strPath, std::uint32_t nPort,
                                 std::uint32_t nDemoMode)
{
    // A server left from an earlier start would hold the port.
    End(QDeadlineTimer(0));
    m_strError.clear();
    if (nPort == 0 || nPort > 65535)
    {
        m_strError = "端口" + std::to_string(nPort) + "不能使用。";
        qWarning("Service control: %s", m_strError.c_str());
        return nullptr;
    }

    const QDeadlineTimer deadline(m_timeouts.connectMs);
    // Where the system does not tell who holds a listening socket, only a port that
    // was free before the start says that its listener is the program started.
    const bool bPortWasFree = loopbacklistener::ListenerInodes(static_cast<quint16>(nPort)).empty();
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(strPath));
    process->setArguments({"--port", QString::number(nPort), "--demo", QString::number(nDemoMode)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto tie = std::make_unique<CServerTie>(*process);
    process->start();
    if (!process->waitForStarted(std::max(1, Remaining(deadline))))
    {
        m_strError = "服务器程序无法执行：" + process->errorString().toStdString() + "。";
        qWarning("Service control: %s: %s", strPath.c_str(), m_strError.c_str());
        return nullptr;
    }
    tie->Started();
    m_pProcess = std::move(process);
    m_pTie = std::move(tie);
    QTcpSocket* socket = Connect(strPath, nPort, bPortWasFree, deadline);
    if (socket == nullptr)
    {
        qWarning("Service control: %s", m_strError.c_str());
        End(QDeadlineTimer(0));
    }
    return socket;
}

QTcpSocket* CServerLaunch::Connect(const std::string& strPath, std::uint32_t nPort,
                                   bool bPortWasFree, const QDeadlineTimer& deadline)
{
    const auto port = static_cast<quint16>(nPort);
    const std::string strPort = std::to_string(nPort);
    bool bForeignListener = false;
    while (true)
    {
        // Whoever holds the listening socket accepts the connection: connect only
        // when that is the program just started, not a program that took the port.
        const std::vector<std::uint64_t> listeners = loopbacklistener::ListenerInodes(port);
        if (loopbacklistener::HeldByProcessTree(m_pProcess->processId(), listeners, bPortWasFree))
        {
            auto* socket = new QTcpSocket;
            socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (socket->waitForConnected(std::max(1, Remaining(deadline))) &&
                m_pProcess->state() == QProcess::Running)
            {
                return socket;
            }
            delete socket;
        }
        else
        {
            bForeignListener = bForeignListener || !listeners.empty();
        }
        if (Interrupted())
        {
            m_strError = "服务器程序" + strPath + "的启动被中断。";
            return nullptr;
        }
        if (m_pProcess->state() == QProcess::NotRunning ||
            m_pProcess->waitForFinished(
                std::min(kConnectRetryMs, std::max(1, Remaining(deadline)))))
        {
            m_strError = m_pProcess->exitStatus() == QProcess::CrashExit
                             ? "服务器程序" + strPath + "在接受连接之前被信号结束。"
                             : "服务器程序" + strPath + "在接受连接之前已退出，退出码为" +
                                   std::to_string(m_pProcess->exitCode()) + "。";
            if (bForeignListener)
            {
                m_strError += "端口" + strPort + "上监听的是另一个程序。";
            }
            return nullptr;
        }
        if (deadline.hasExpired())
        {
            m_strError = bForeignListener
                             ? "端口" + strPort + "上监听的是另一个程序，而不是" + strPath + "。"
                             : "服务器程序" + strPath + "在" +
                                   std::to_string(m_timeouts.connectMs) + "毫秒内没有在端口" +
                                   strPort + "上接受连接。";
            return nullptr;
        }
    }
}

bool CServerLaunch::End(const QDeadlineTimer& deadline)
{
    if (!m_pProcess)
    {
        return true;
    }
    while (m_pProcess->state() != QProcess::NotRunning && !deadline.hasExpired() && !Interrupted())
    {
        m_pProcess->waitForFinished(WaitSlice(Remaining(deadline)));
    }
    if (m_pProcess->state() != QProcess::NotRunning)
    {
        m_pTie->KillAll();
        m_pProcess->kill();
        m_pProcess->waitForFinished(m_timeouts.stopMs);
    }
    const bool bEnded = m_pProcess->state() == QProcess::NotRunning;
    m_pTie.reset();
    m_pProcess.reset();
    return bEnded;
}

int CServerLaunch::WaitSlice(int remainingMs) const
{
    return m_interrupted ? std::min(remainingMs, kInterruptionSliceMs) : remainingMs;
}
