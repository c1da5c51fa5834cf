#include "corvane/control/Vxsvc.h"

#include "common/platform/ServerProcess.h"
#include "corvane/control/LoopbackListener.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

using namespace automation;
using serviceframe::ServerFrame;
using serviceframe::WireVariant;

namespace
{

// Pause between connect attempts, while watching whether the program exited.
constexpr int kConnectRetryMs = 100;
// Events handed on from the event loop in one go, before it runs again: as many
// as fit in the time, and not so many that cheap events add up.
constexpr std::chrono::milliseconds kDeliverySlice{8};
constexpr int kMostEventsPerSlice = 1000;
constexpr qint64 kReadBufferBytes = 256 * 1024;
// How often a wait asks whether it is interrupted.
constexpr int kInterruptionSliceMs = 50;

int Remaining(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

bool ToWire(const Variant& value, WireVariant& wire)
{
    if (value.vt == VT_EMPTY)
    {
        wire = WireVariant{};
        return true;
    }
    if (value.vt != VT_BYTE_ARRAY || value.parray == nullptr)
    {
        return false;
    }
    wire.bBytes = true;
    wire.bytes = QByteArray(reinterpret_cast<const char*>(value.parray->pvData),
                            static_cast<qsizetype>(value.parray->cElements));
    return true;
}

// A byte-array variant holding `bytes`; false when the array cannot be made.
bool FromWire(const WireVariant& wire, Variant& value)
{
    VariantInit(&value);
    if (!wire.bBytes)
    {
        return true;
    }
    const SafeArrayBound bound{static_cast<std::uint32_t>(wire.bytes.size()), 0};
    SafeArray* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        return false;
    }
    if (!wire.bytes.isEmpty())
    {
        std::memcpy(psa->pvData, wire.bytes.constData(),
                    static_cast<std::size_t>(wire.bytes.size()));
    }
    value.vt = VT_BYTE_ARRAY;
    value.parray = psa;
    return true;
}

} // namespace

CVxsvc::CVxsvc()
{
    m_deliveryTimer.setSingleShot(true);
    m_deliveryTimer.setInterval(0);
    QObject::connect(&m_deliveryTimer, &QTimer::timeout, [this] { DeliverSlice(); });
}

CVxsvc::~CVxsvc()
{
    StopServer();
    EndServer();
    m_deliveryTimer.stop();
    delete m_pSocket;
}

void CVxsvc::SetEventSink(ServiceEventProc proc, void* pUser)
{
    m_eventSink = proc;
    m_pEventUser = pUser;
}

qint64 CVxsvc::ServerProcessId() const
{
    return m_pProcess ? m_pProcess->processId() : 0;
}

std::int32_t CVxsvc::StartServer(const std::string& strPath)
{
    // A server left from an earlier start would hold the port.
    StopServer();
    EndServer();
    m_strStartError.clear();
    if (m_nPort == 0 || m_nPort > 65535)
    {
        m_strStartError = "端口" + std::to_string(m_nPort) + "不能使用。";
        qWarning("Service control: %s", m_strStartError.c_str());
        return -1;
    }

    const QDeadlineTimer deadline(m_timeouts.connectMs);
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(strPath));
    process->setArguments(
        {"--port", QString::number(m_nPort), "--demo", QString::number(m_nDemoMode)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The server ends with this program, also when it is killed.
    process->setChildProcessModifier(ServerChildSetup());
    process->start();
    if (!process->waitForStarted(std::max(1, Remaining(deadline))))
    {
        m_strStartError = "服务器程序无法执行：" + process->errorString().toStdString() + "。";
        qWarning("Service control: %s: %s", strPath.c_str(), m_strStartError.c_str());
        return -1;
    }
    m_pProcess = std::move(process);
    if (!ConnectToServer(strPath, deadline))
    {
        qWarning("Service control: %s", m_strStartError.c_str());
        EndProcess(QDeadlineTimer(0));
        return -1;
    }
    return 0;
}

bool CVxsvc::ConnectToServer(const std::string& strPath, const QDeadlineTimer& deadline)
{
    const auto port = static_cast<quint16>(m_nPort);
    const std::string strPort = std::to_string(m_nPort);
    bool bForeignListener = false;
    while (true)
    {
        // Whoever holds the listening socket accepts the connection: connect only
        // when that is the program just started, not a program that took the port.
        const std::vector<std::uint64_t> listeners = loopbacklistener::ListenerInodes(port);
        if (loopbacklistener::HeldByProcessTree(m_pProcess->processId(), listeners))
        {
            auto* socket = new QTcpSocket;
            socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (socket->waitForConnected(std::max(1, Remaining(deadline))) &&
                m_pProcess->state() == QProcess::Running)
            {
                // Bounds what one read takes in, and so the event loop's pause.
                socket->setReadBufferSize(kReadBufferBytes);
                m_pSocket = socket;
                m_inbox.clear();
                m_queue.clear();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { OnReadyRead(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                 [this] { OnDisconnected(); });
                return true;
            }
            delete socket;
        }
        else
        {
            bForeignListener = bForeignListener || !listeners.empty();
        }
        if (Interrupted())
        {
            m_strStartError = "服务器程序" + strPath + "的启动被中断。";
            return false;
        }
        if (m_pProcess->state() == QProcess::NotRunning ||
            m_pProcess->waitForFinished(
                std::min(kConnectRetryMs, std::max(1, Remaining(deadline)))))
        {
            m_strStartError = m_pProcess->exitStatus() == QProcess::CrashExit
                                  ? "服务器程序" + strPath + "在接受连接之前被信号结束。"
                                  : "服务器程序" + strPath + "在接受连接之前已退出，退出码为" +
                                        std::to_string(m_pProcess->exitCode()) + "。";
            if (bForeignListener)
            {
                m_strStartError += "端口" + strPort + "上监听的是另一个程序。";
            }
            return false;
        }
        if (deadline.hasExpired())
        {
            m_strStartError =
                bForeignListener
                    ? "端口" + strPort + "上监听的是另一个程序，而不是" + strPath + "。"
                    : "服务器程序" + strPath + "在" + std::to_string(m_timeouts.connectMs) +
                          "毫秒内没有在端口" + strPort + "上接受连接。";
            return false;
        }
    }
}

std::int32_t CVxsvc::StopServer()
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
    if (!m_pProcess)
    {
        return 0;
    }
    return EndProcess(QDeadlineTimer(m_timeouts.stopMs)) ? 0 : -1;
}

void CVxsvc::EndServer()
{
    DropConnection();
    if (m_pProcess)
    {
        EndProcess(QDeadlineTimer(0));
    }
}

bool CVxsvc::EndProcess(const QDeadlineTimer& deadline)
{
    while (m_pProcess->state() != QProcess::NotRunning && !deadline.hasExpired() && !Interrupted())
    {
        m_pProcess->waitForFinished(WaitSlice(Remaining(deadline)));
    }
    if (m_pProcess->state() != QProcess::NotRunning)
    {
        KillProcessGroup(m_pProcess->processId());
        m_pProcess->kill();
        m_pProcess->waitForFinished(m_timeouts.stopMs);
    }
    const bool bEnded = m_pProcess->state() == QProcess::NotRunning;
    m_pProcess.reset();
    return bEnded;
}

std::int32_t CVxsvc::Command(const char* pszName, Variant input, Variant* pOutput)
{
    WireVariant wireInput;
    if (pszName == nullptr || !ToWire(input, wireInput) || m_pSocket == nullptr)
    {
        return -1;
    }
    const std::uint32_t seq = ++m_nSeq;
    ServerFrame ret;
    if (!Call(seq, serviceframe::CommandCall(seq, pszName, wireInput, pOutput != nullptr),
              m_timeouts.callMs, ret))
    {
        return -1;
    }
    if (pOutput != nullptr && !FromWire(ret.data, *pOutput))
    {
        return -1;
    }
    return ret.result;
}

std::int32_t CVxsvc::SetMonitor(std::int32_t on)
{
    if (m_pSocket == nullptr)
    {
        return -1;
    }
    const std::uint32_t seq = ++m_nSeq;
    ServerFrame ret;
    return Call(seq, serviceframe::SetMonitorCall(seq, on), m_timeouts.callMs, ret) ? 0 : -1;
}

ResultCode CVxsvc::InvokeHelper(std::int32_t dispId, std::span<const Variant> args,
                                Variant* pResult)
{
    const auto expect = [&args](std::initializer_list<VarType> kinds) -> ResultCode
    {
        if (args.size() != kinds.size())
        {
            return RESULT_BAD_PARAM_COUNT;
        }
        std::size_t i = 0;
        for (const VarType kind : kinds)
        {
            if (args[i++].vt != kind)
            {
                return RESULT_TYPE_MISMATCH;
            }
        }
        return RESULT_OK;
    };
    const auto setLong = [pResult](std::int32_t value)
    {
        if (pResult != nullptr)
        {
            VariantInit(pResult);
            pResult->vt = VT_I4;
            pResult->lVal = value;
        }
    };

    ResultCode code = RESULT_OK;
    switch (dispId)
    {
    case vxsvc::DISPID_StartServer:
        if ((code = expect({VT_BSTR})) == RESULT_OK)
        {
            setLong(StartServer(args[0].bstrVal != nullptr ? args[0].bstrVal : ""));
        }
        return code;
    case vxsvc::DISPID_StopServer:
        if ((code = expect({})) == RESULT_OK)
        {
            setLong(StopServer());
        }
        return code;
    case vxsvc::DISPID_Command:
    {
        if (args.size() != 3)
        {
            return RESULT_BAD_PARAM_COUNT;
        }
        const bool bOutput = args[2].vt == (VT_BYREF | VT_VARIANT);
        if (args[0].vt != VT_BSTR || (!bOutput && args[2].vt != VT_EMPTY))
        {
            return RESULT_TYPE_MISMATCH;
        }
        setLong(Command(args[0].bstrVal, args[1], bOutput ? args[2].pvarVal : nullptr));
        return RESULT_OK;
    }
    case vxsvc::DISPID_SetMonitor:
        if ((code = expect({VT_I4})) == RESULT_OK)
        {
            SetMonitor(args[0].lVal);
        }
        return code;
    default:
        return RESULT_MEMBER_NOT_FOUND;
    }
}

ResultCode CVxsvc::SetProperty(std::int32_t dispId, const Variant& value)
{
    if (dispId != vxsvc::DISPID_Port && dispId != vxsvc::DISPID_DemoMode)
    {
        return RESULT_MEMBER_NOT_FOUND;
    }
    if (value.vt != VT_UI4)
    {
        return RESULT_TYPE_MISMATCH;
    }
    (dispId == vxsvc::DISPID_Port ? m_nPort : m_nDemoMode) = value.ulVal;
    return RESULT_OK;
}

bool CVxsvc::Call(std::uint32_t seq, const QByteArray& frame, int waitMs, ServerFrame& ret)
{
    m_pSocket->write(frame);
    m_pSocket->flush();
    return WaitForReturn(seq, waitMs, ret);
}

bool CVxsvc::WaitForReturn(std::uint32_t seq, int waitMs, ServerFrame& ret)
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
            WaitSlice(static_cast<int>(std::max<qint64>(0, waitMs - waitedMs))));
        waitedMs += clock.elapsed();
        if (m_pSocket == nullptr || Interrupted())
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

int CVxsvc::WaitSlice(int remainingMs) const
{
    return m_interrupted ? std::min(remainingMs, kInterruptionSliceMs) : remainingMs;
}

bool CVxsvc::DeliverUntilReturn(std::uint32_t seq, ServerFrame& ret)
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

void CVxsvc::ReadSocket()
{
    // A socket that the server closed is closed as a device too once read empty.
    if (m_pSocket != nullptr && m_pSocket->isReadable())
    {
        m_inbox.append(m_pSocket->readAll());
    }
}

bool CVxsvc::TakeFrame(ServerFrame& frame)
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

void CVxsvc::QueueInbox()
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

void CVxsvc::DeliverSlice()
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

void CVxsvc::DispatchEvent(const ServerFrame& frame)
{
    Variant data;
    if (!FromWire(frame.data, data))
    {
        qWarning("Service control: no memory for the data of event %s.", frame.strName.c_str());
    }
    Variant reserved;
    std::int32_t result = 0;
    if (m_eventSink != nullptr)
    {
        ++m_nSinkDepth;
        m_eventSink(m_pEventUser, frame.strName.c_str(), &data, &result, &reserved);
        --m_nSinkDepth;
    }
    VariantClear(&data);
    VariantClear(&reserved);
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

void CVxsvc::OnReadyRead()
{
    // A waiting call reads for itself; a running handler is not interrupted.
    if (m_nWaitDepth > 0 || m_nSinkDepth > 0 || m_pSocket == nullptr)
    {
        return;
    }
    DeliverSlice();
}

void CVxsvc::OnDisconnected()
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

void CVxsvc::DropConnection()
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
