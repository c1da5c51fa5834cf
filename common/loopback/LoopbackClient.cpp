#include "common/loopback/LoopbackClient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <utility>

using serviceframe::ServerFrame;
using serviceframe::WireVariant;

namespace
{

// Events handed on from the event loop in one go, before it runs again: as many
// as fit in the time, and not so many that cheap events add up.
constexpr std::chrono::milliseconds kDeliverySlice{8};
constexpr int kMostEventsPerSlice = 1000;
constexpr qint64 kReadBufferBytes = 256 * 1024;
WireVariant ToWire(const CLoopbackClient::Data& data)
{
    return data ? WireVariant{true, *data} : WireVariant{};
}

CLoopbackClient::Data FromWire(const WireVariant& wire)
{
    return wire.bBytes ? CLoopbackClient::Data(wire.bytes) : std::nullopt;
}

} // namespace

CLoopbackClient::CLoopbackClient()
{
    m_deliveryTimer.setSingleShot(true);
    m_deliveryTimer.setInterval(0);
    QObject::connect(&m_deliveryTimer, &QTimer::timeout, [this] { DeliverSlice(); });
}

CLoopbackClient::~CLoopbackClient()
{
    StopServer();
    EndServer();
    m_deliveryTimer.stop();
    delete m_pSocket;
}

std::int32_t CLoopbackClient::StartServer(const std::string& strPath)
{
    StopServer();
    EndServer();
    QTcpSocket* socket = m_launch.Start(strPath, m_nPort, m_nDemoMode);
    if (socket == nullptr)
    {
        return -1;
    }
    // Bounds what one read takes in, and so the event loop's pause.
    socket->setReadBufferSize(kReadBufferBytes);
    m_pSocket = socket;
    m_inbox.clear();
    m_queue.clear();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { OnReadyRead(); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { OnDisconnected(); });
    return 0;
}

std::int32_t CLoopbackClient::StopServer()
{
    if (m_pSocket != nullptr)
    {
        const std::uint32_t seq = ++m_nSeq;
        ServerFrame ret;
        if (Call(seq, serviceframe::StopServerCall(seq), m_timeouts.stopMs, ret) && ret.result != 0)
        {
            // The server declined: it goes on serving, and the caller may ask again.
            return ret.result;
        }
        DropConnection();
    }
    // What a stopped server sent behind its last return is not handed on.
    m_queue.clear();
    return m_launch.End(QDeadlineTimer(m_timeouts.stopMs)) ? 0 : -1;
}

void CLoopbackClient::EndServer()
{
    DropConnection();
    m_launch.End(QDeadlineTimer(0));
}

std::int32_t CLoopbackClient::Command(const std::string& strName, const Data& input, Data* pOutput)
{
    if (m_pSocket == nullptr)
    {
        return -1;
    }
    const std::uint32_t seq = ++m_nSeq;
    ServerFrame ret;
    if (!Call(seq, serviceframe::CommandCall(seq, strName, ToWire(input), pOutput != nullptr),
              m_timeouts.callMs, ret))
    {
        return -1;
    }
    if (pOutput != nullptr)
    {
        *pOutput = FromWire(ret.data);
    }
    return ret.result;
}

void CLoopbackClient::SetMonitor(std::int32_t on)
{
    if (m_pSocket == nullptr)
    {
        return;
    }
    const std::uint32_t seq = ++m_nSeq;
    ServerFrame ret;
    Call(seq, serviceframe::SetMonitorCall(seq, on), m_timeouts.callMs, ret);
}

bool CLoopbackClient::Call(std::uint32_t seq, const QByteArray& frame, int waitMs, ServerFrame& ret)
{
    m_pSocket->write(frame);
    m_pSocket->flush();
    return WaitForReturn(seq, waitMs, ret);
}

bool CLoopbackClient::WaitForReturn(std::uint32_t seq, int waitMs, ServerFrame& ret)
{
    // Inside the sink the events wait for it to return; handing them on here
    // would nest handlers in handlers without bound.
    const bool bInSink = m_nSinkDepth > 0;
    if (bInSink)
    {
        m_sinkCalls.insert(seq);
    }
    ++m_nWaitDepth;
    // Only the time spent waiting on the server counts, not the sink's.
    qint64 waitedMs = 0;
    bool bReturned = false;
    while (true)
    {
        ReadSocket();
        if (bInSink)
        {
            QueueInbox();
            if (const auto it = m_returns.find(seq); it != m_returns.end())
            {
                ret = std::move(it->second);
                m_returns.erase(it);
                bReturned = true;
            }
        }
        else
        {
            bReturned = DeliverUntilReturn(seq, ret);
        }
        if (bReturned || m_pSocket == nullptr)
        {
            break;
        }
        // Bytes the socket already holds would not wake a wait.
        if (m_pSocket->bytesAvailable() > 0)
        {
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        // A last look without waiting once the time is up: a reply that came in
        // meanwhile is still read.
        const bool bReady = m_pSocket->waitForReadyRead(
            m_launch.WaitSlice(static_cast<int>(std::max<qint64>(0, waitMs - waitedMs))));
        waitedMs += clock.elapsed();
        if (m_pSocket == nullptr || m_launch.Interrupted())
        {
            break;
        }
        if (!bReady && m_pSocket->bytesAvailable() == 0 &&
            (m_pSocket->state() != QAbstractSocket::ConnectedState || waitedMs >= waitMs))
        {
            break;
        }
    }
    --m_nWaitDepth;
    m_sinkCalls.erase(seq);
    m_returns.erase(seq);
    if (!bReturned)
    {
        DropConnection();
    }
    // Frames behind this return arrived after it: they wait for the event loop.
    if (m_nWaitDepth == 0 && m_nSinkDepth == 0 && (!m_queue.empty() || !m_inbox.isEmpty()))
    {
        m_deliveryTimer.start();
    }
    return bReturned;
}

bool CLoopbackClient::DeliverUntilReturn(std::uint32_t seq, ServerFrame& ret)
{
    ServerFrame frame;
    while (TakeFrame(frame))
    {
        if (frame.kind != serviceframe::KIND_RETURN)
        {
            DispatchEvent(frame);
        }
        else if (frame.seq == seq)
        {
            ret = std::move(frame);
            return true;
        }
        // A return that no call waits for any more is dropped.
    }
    return false;
}

void CLoopbackClient::ReadSocket()
{
    // A socket that the server closed is closed as a device too once read empty.
    if (m_pSocket != nullptr && m_pSocket->isReadable())
    {
        m_inbox.append(m_pSocket->readAll());
    }
}

bool CLoopbackClient::TakeFrame(ServerFrame& frame)
{
    if (!m_queue.empty())
    {
        frame = std::move(m_queue.front());
        m_queue.pop_front();
        return true;
    }
    switch (serviceframe::TakeServerFrame(m_inbox, frame))
    {
    case serviceframe::TakeResult::Incomplete:
        return false;
    case serviceframe::TakeResult::Malformed:
        qWarning("Service control: the server sent a malformed frame; the connection is dropped.");
        DropConnection();
        return false;
    case serviceframe::TakeResult::Taken:
        break;
    }
    return true;
}

void CLoopbackClient::QueueInbox()
{
    std::deque<ServerFrame> arrived;
    ServerFrame frame;
    // The queue's own frames come first; what the inbox holds goes behind them.
    std::swap(arrived, m_queue);
    while (TakeFrame(frame))
    {
        if (frame.kind == serviceframe::KIND_RETURN && m_sinkCalls.contains(frame.seq))
        {
            m_returns[frame.seq] = std::move(frame);
        }
        else
        {
            arrived.push_back(std::move(frame));
        }
    }
    std::swap(arrived, m_queue);
}

void CLoopbackClient::DeliverSlice()
{
    if (m_nWaitDepth > 0 || m_nSinkDepth > 0)
    {
        // The wait or the sink that runs this loop hands the frames on itself.
        return;
    }
    const auto end = std::chrono::steady_clock::now() + kDeliverySlice;
    ServerFrame frame;
    for (int handed = 0; handed < kMostEventsPerSlice && std::chrono::steady_clock::now() < end;
         ++handed)
    {
        // Read only when the inbox runs dry: what waits in the socket costs the
        // loop nothing.
        if (!TakeFrame(frame) && (ReadSocket(), !TakeFrame(frame)))
        {
            return;
        }
        // No call waits between calls: a return here is a late one and dropped.
        if (frame.kind != serviceframe::KIND_RETURN)
        {
            DispatchEvent(frame);
        }
    }
    if (!m_deliveryTimer.isActive())
    {
        m_deliveryTimer.start();
    }
}

void CLoopbackClient::DispatchEvent(const ServerFrame& frame)
{
    std::int32_t result = 0;
    // A copy: the handler may name another sink while it runs.
    if (const EventSink sink = m_eventSink)
    {
        ++m_nSinkDepth;
        result = sink(frame.strName, FromWire(frame.data));
        --m_nSinkDepth;
    }
    // The handler may have stopped the server.
    if (m_pSocket != nullptr)
    {
        m_pSocket->write(serviceframe::EventResult(frame.seq, result));
        m_pSocket->flush();
    }
    // What came in while the sink ran its own event loop raised no new signal.
    if (m_nWaitDepth == 0 && m_nSinkDepth == 0 && m_pSocket != nullptr &&
        m_pSocket->bytesAvailable() > 0 && !m_deliveryTimer.isActive())
    {
        m_deliveryTimer.start();
    }
}

void CLoopbackClient::OnReadyRead()
{
    // A waiting call reads for itself; a running handler is not interrupted.
    if (m_nWaitDepth > 0 || m_nSinkDepth > 0 || m_pSocket == nullptr)
    {
        return;
    }
    DeliverSlice();
}

void CLoopbackClient::OnDisconnected()
{
    if (m_nWaitDepth > 0 || m_nSinkDepth > 0 || m_pSocket == nullptr)
    {
        return;
    }
    ReadSocket();
    QueueInbox();
    DropConnection();
    DeliverSlice();
}

void CLoopbackClient::DropConnection()
{
    if (m_pSocket == nullptr)
    {
        return;
    }
    QTcpSocket* socket = std::exchange(m_pSocket, nullptr);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
    m_inbox.clear();
    m_returns.clear();
}
