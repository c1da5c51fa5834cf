#include "simulator/server/SimServer.h"

#include "simulator/server/WireReader.h"
#include "simulator/server/WireWriter.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace sim
{
namespace
{

constexpr int kParentCheckMs = 500;
constexpr int kMonitorMs = 500;
constexpr int kBusyLineMs = 50;
// Exit code of a program told to end in the middle of a job.
constexpr int kExitMidJob = 3;

const CFaultSwitch& FaultOf(const CScenario& scenario, std::string_view operation)
{
    static const CFaultSwitch kNone;
    const CFaultSwitch* fault = scenario.Fault(operation);
    return fault ? *fault : kNone;
}

} // namespace

CSimServer::CSimServer(const CServerOptions& options, const CScenario& scenario)
    : m_options(options), m_model(scenario), m_commands(m_model, options.m_bDemo),
      m_pListener(new QTcpServer(this)), m_nParent(static_cast<long>(getppid()))
{
    connect(m_pListener, &QTcpServer::newConnection, this, &CSimServer::OnNewConnection);

    m_acceptTimer.setSingleShot(true);
    connect(&m_acceptTimer, &QTimer::timeout, this, [this] { Finish(0); });

    connect(&m_parentTimer, &QTimer::timeout, this,
            [this]
            {
                if (static_cast<long>(getppid()) != m_nParent)
                    Finish(0);
            });
    m_parentTimer.start(kParentCheckMs);

    const int cycle = m_model.Scenario().CycleTimeMs();
    m_jobTimer.setInterval(std::clamp(cycle / 10, 1, 50));
    connect(&m_jobTimer, &QTimer::timeout, this, &CSimServer::OnJobTick);
    connect(&m_monitorTimer, &QTimer::timeout, this, &CSimServer::OnMonitorTick);
}

CSimServer::~CSimServer() = default;

bool CSimServer::Listen(std::string* error)
{
    if (!m_pListener->listen(QHostAddress::LocalHost, static_cast<quint16>(m_options.m_nPort)))
    {
        *error = "Cannot listen on 127.0.0.1:" + std::to_string(m_options.m_nPort) + ": " +
                 m_pListener->errorString().toStdString() + ".";
        return false;
    }
    m_acceptTimer.start(m_options.m_nAcceptTimeoutMs);
    return true;
}

void CSimServer::OnNewConnection()
{
    while (QTcpSocket* socket = m_pListener->nextPendingConnection())
    {
        if (m_pClient)
        {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pClient = socket;
        m_pClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_pClient, &QTcpSocket::readyRead, this, &CSimServer::OnReadyRead);
        connect(m_pClient, &QTcpSocket::disconnected, this, [this] { Finish(0); });
    }
    // One client only: later connections are refused by the closed port.
    m_pListener->close();
    m_acceptTimer.stop();
}

void CSimServer::OnReadyRead()
{
    const QByteArray bytes = m_pClient->readAll();
    m_frames.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ProcessFrames();
}

void CSimServer::ProcessFrames()
{
    while (!m_bBusy && m_pClient)
    {
        std::uint8_t kind = 0;
        std::string body;
        switch (m_frames.Next(kind, body))
        {
        case CFrameSplitter::EResult::Incomplete:
            return;
        case CFrameSplitter::EResult::Invalid:
            DropClient();
            return;
        case CFrameSplitter::EResult::Frame:
            // Event results are read and not needed; other kinds are not the client's.
            if (kind == KindCall)
                HandleCall(body);
            break;
        }
    }
}

void CSimServer::HandleCall(const std::string& body)
{
    CWireReader reader(body);
    std::uint32_t seq = 0;
    std::string method;
    if (!reader.U32(seq))
    {
        DropClient();
        return;
    }
    if (!reader.Text(method))
    {
        SendReturn(seq, SCommandReply{}, false);
        return;
    }
    if (method == "Command")
    {
        std::string name;
        std::optional<std::string> input;
        std::uint8_t want = 0;
        if (!reader.Text(name) || !reader.Variant(input) || !reader.U8(want) ||
            !m_commands.Knows(name))
        {
            SendReturn(seq, SCommandReply{}, false);
            return;
        }
        Answer(
            seq, name,
            [this, name, input](const CFaultSwitch& fault)
            { return m_commands.Run(name, input, fault); },
            want != 0, false);
    }
    else if (method == "SetMonitor")
    {
        std::int32_t on = 0;
        if (!reader.I32(on))
        {
            SendReturn(seq, SCommandReply{}, false);
            return;
        }
        Answer(
            seq, method,
            [this, on](const CFaultSwitch& fault)
            {
                SCommandReply reply;
                if (fault.m_bFail)
                    return reply;
                reply.m_nResult = 0;
                if (on != 0)
                {
                    m_monitorTimer.start(kMonitorMs);
                    reply.m_after.push_back(SServerEvent::Output(0, m_commands.MonitorLine()));
                }
                else
                {
                    m_monitorTimer.stop();
                }
                return reply;
            },
            false, false);
    }
    else if (method == "StopServer")
    {
        Answer(
            seq, method,
            [](const CFaultSwitch& fault)
            {
                SCommandReply reply;
                reply.m_nResult = fault.m_bFail ? -1 : 0;
                return reply;
            },
            false, true);
    }
    else
    {
        SendReturn(seq, SCommandReply{}, false);
    }
}

void CSimServer::Answer(std::uint32_t seq, const std::string& operation, const FWork& work,
                        bool bWantOutput, bool bStop)
{
    const CFaultSwitch& fault = FaultOf(m_model.Scenario(), operation);
    if (fault.m_bDropConnection)
    {
        DropClient();
        return;
    }
    if (fault.m_bExitMidJob && operation != "DoJob")
    {
        ExitNow();
        return;
    }
    auto finish = [this, seq, operation, work, bWantOutput, bStop, &fault]
    {
        SCommandReply reply;
        if (!fault.m_strErrorText.empty())
            SendEvent(SServerEvent::Output(2, fault.m_strErrorText));
        else
            reply = work(fault);
        SendReturn(seq, reply, bWantOutput);
        for (const SServerEvent& event : reply.m_after)
            SendEvent(event);
        if (m_commands.JobsRunning() && !m_jobTimer.isActive())
            m_jobTimer.start();
        if (bStop && reply.m_nResult == 0)
            Finish(0);
    };
    if (fault.m_nDelayMs <= 0)
    {
        finish();
        return;
    }
    // A slow answer: the client hears from the server while it waits, and calls
    // that arrive meanwhile wait their turn.
    m_bBusy = true;
    const std::string line = "正在处理" + operation + "，请稍候。";
    SendEvent(SServerEvent::Output(0, line));
    auto* pLines = new QTimer(this);
    connect(pLines, &QTimer::timeout, this,
            [this, line] { SendEvent(SServerEvent::Output(0, line)); });
    pLines->start(kBusyLineMs);
    QTimer::singleShot(fault.m_nDelayMs, this,
                       [this, pLines, finish]
                       {
                           pLines->deleteLater();
                           pLines->stop();
                           finish();
                           m_bBusy = false;
                           ProcessFrames();
                       });
}

void CSimServer::SendReturn(std::uint32_t seq, const SCommandReply& reply, bool bWantOutput)
{
    CWireWriter body;
    body.U32(seq).I32(reply.m_nResult);
    body.Variant(bWantOutput ? reply.m_output : std::nullopt);
    SendFrame(KindReturn, body.Bytes());
}

void CSimServer::SendEvent(const SServerEvent& event)
{
    CWireWriter body;
    body.U32(++m_nEventSeq).Text(event.m_strName).Variant(event.m_strData);
    SendFrame(KindEvent, body.Bytes());
}

void CSimServer::SendFrame(std::uint8_t kind, const std::string& body)
{
    if (!m_pClient)
        return;
    const std::string frame = CFrameSplitter::Frame(kind, body);
    std::size_t sent = 0;
    // Straight to the socket while Qt holds nothing back: its buffered write
    // switches the write notifier on and off for every frame, and each switch
    // wakes the event loop once more for nothing.
    if (m_pClient->bytesToWrite() == 0)
    {
        const ssize_t written = ::send(static_cast<int>(m_pClient->socketDescriptor()),
                                       frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    if (sent == frame.size())
        return;
    m_pClient->write(frame.data() + sent, static_cast<qint64>(frame.size() - sent));
    // Hand the rest to the system now rather than on the next turn of the loop.
    m_pClient->flush();
}

void CSimServer::OnJobTick()
{
    for (const SServerEvent& event : m_commands.AdvanceJobs(Clock::now()))
        SendEvent(event);
    if (m_commands.ExitDue())
        ExitNow();
    if (!m_commands.JobsRunning())
        m_jobTimer.stop();
}

void CSimServer::OnMonitorTick()
{
    SendEvent(SServerEvent::Output(0, m_commands.MonitorLine()));
}

void CSimServer::Flush()
{
    if (!m_pClient)
        return;
    m_pClient->flush();
    while (m_pClient->bytesToWrite() > 0 && m_pClient->waitForBytesWritten(1000))
    {
    }
}

void CSimServer::DropClient()
{
    if (m_pClient)
        m_pClient->abort();
    Finish(0);
}

void CSimServer::ExitNow()
{
    Flush();
    _exit(kExitMidJob);
}

void CSimServer::Finish(int exitCode)
{
    Flush();
    if (m_pClient && m_pClient->state() == QAbstractSocket::ConnectedState)
        m_pClient->disconnectFromHost();
    QCoreApplication::exit(exitCode);
}

} // namespace sim
