#include "corvane/control/Vxsvc.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

using namespace automation;
using serviceframe::ServerFrame;
using serviceframe::WireVariant;

namespace
{

// Pause between connect attempts, while watching whether the program exited.
constexpr int kConnectRetryMs = 100;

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

CVxsvc::CVxsvc() = default;

CVxsvc::~CVxsvc()
{
    StopServer();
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
    if (m_nPort == 0 || m_nPort > 65535)
    {
        qWarning("Service control: port %u cannot be used.", m_nPort);
        return -1;
    }

    const QDeadlineTimer deadline(m_timeouts.connectMs);
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(strPath));
    process->setArguments(
        {"--port", QString::number(m_nPort), "--demo", QString::number(m_nDemoMode)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The server ends with this program, also when it is killed.
    const pid_t parent = getpid();
    process->setChildProcessModifier(
        [parent]
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
            {
                _exit(127);
            }
        });
    process->start();
    if (!process->waitForStarted(std::max(1, Remaining(deadline))))
    {
        qWarning("Service control: the server program %s could not be started: %s", strPath.c_str(),
                 qPrintable(process->errorString()));
        return -1;
    }
    m_pProcess = std::move(process);

    while (true)
    {
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(m_nPort));
        if (socket->waitForConnected(std::max(1, Remaining(deadline))))
        {
            m_pSocket = socket;
            m_inbox.clear();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { OnReadyRead(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket,
                             [this] { OnDisconnected(); });
            return 0;
        }
        delete socket;
        if (deadline.hasExpired() ||
            m_pProcess->waitForFinished(
                std::min(kConnectRetryMs, std::max(1, Remaining(deadline)))) ||
            m_pProcess->state() == QProcess::NotRunning)
        {
            break;
        }
    }
    qWarning("Service control: the server program %s did not accept a connection on port %u.",
             strPath.c_str(), m_nPort);
    EndProcess(QDeadlineTimer(0));
    return -1;
}

std::int32_t CVxsvc::StopServer()
{
    const QDeadlineTimer deadline(m_timeouts.stopMs);
    if (m_pSocket != nullptr)
    {
        const std::uint32_t seq = ++m_nSeq;
        ServerFrame ret;
        Call(seq, serviceframe::StopServerCall(seq), deadline, ret);
        DropConnection();
    }
    if (!m_pProcess)
    {
        return 0;
    }
    return EndProcess(deadline) ? 0 : -1;
}

bool CVxsvc::EndProcess(const QDeadlineTimer& deadline)
{
    if (m_pProcess->state() != QProcess::NotRunning &&
        !m_pProcess->waitForFinished(std::max(1, Remaining(deadline))))
    {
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
              QDeadlineTimer(m_timeouts.callMs), ret))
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
    return Call(seq, serviceframe::SetMonitorCall(seq, on), QDeadlineTimer(m_timeouts.callMs), ret)
               ? 0
               : -1;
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

bool CVxsvc::Call(std::uint32_t seq, const QByteArray& frame, const QDeadlineTimer& deadline,
                  ServerFrame& ret)
{
    m_pSocket->write(frame);
    m_pSocket->flush();
    return WaitForReturn(seq, deadline, ret);
}

bool CVxsvc::WaitForReturn(std::uint32_t seq, const QDeadlineTimer& deadline, ServerFrame& ret)
{
    m_pending.insert(seq);
    ++m_nWaitDepth;
    bool bReturned = false;
    while (true)
    {
        if (const auto it = m_returns.find(seq); it != m_returns.end())
        {
            ret = std::move(it->second);
            m_returns.erase(it);
            bReturned = true;
            break;
        }
        if (m_pSocket == nullptr)
        {
            break;
        }
        if (ProcessOneFrame())
        {
            continue;
        }
        if (m_pSocket == nullptr || deadline.hasExpired())
        {
            break;
        }
        // Bytes the socket already holds would not wake a wait.
        if (m_pSocket->bytesAvailable() > 0)
        {
            ReadSocket();
            continue;
        }
        const bool bReady = m_pSocket->waitForReadyRead(std::max(1, Remaining(deadline)));
        if (m_pSocket == nullptr)
        {
            break;
        }
        const qsizetype before = m_inbox.size();
        ReadSocket();
        if (!bReady && m_inbox.size() == before &&
            (m_pSocket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()))
        {
            break;
        }
    }
    --m_nWaitDepth;
    m_pending.erase(seq);
    if (!bReturned)
    {
        DropConnection();
        return false;
    }
    // Frames behind this return arrived after it: they wait for the event loop.
    if (m_nWaitDepth == 0 && m_pSocket != nullptr && !m_inbox.isEmpty())
    {
        QMetaObject::invokeMethod(
            m_pSocket, [this] { ProcessInbox(); }, Qt::QueuedConnection);
    }
    return true;
}

bool CVxsvc::ProcessOneFrame()
{
    ServerFrame frame;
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
    if (frame.kind == serviceframe::KIND_RETURN)
    {
        // A return that no call waits for any more is dropped.
        if (m_pending.contains(frame.seq))
        {
            m_returns[frame.seq] = std::move(frame);
        }
    }
    else
    {
        DispatchEvent(frame);
    }
    return true;
}

void CVxsvc::ProcessInbox()
{
    while (m_nWaitDepth == 0 && ProcessOneFrame())
    {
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
        m_eventSink(m_pEventUser, frame.strName.c_str(), &data, &result, &reserved);
    }
    VariantClear(&data);
    VariantClear(&reserved);
    // The handler may have stopped the server.
    if (m_pSocket != nullptr)
    {
        m_pSocket->write(serviceframe::EventResult(frame.seq, result));
        m_pSocket->flush();
    }
}

void CVxsvc::ReadSocket()
{
    m_inbox.append(m_pSocket->readAll());
}

void CVxsvc::OnReadyRead()
{
    // A waiting call reads for itself, frame by frame.
    if (m_nWaitDepth > 0 || m_pSocket == nullptr)
    {
        return;
    }
    ReadSocket();
    ProcessInbox();
}

void CVxsvc::OnDisconnected()
{
    if (m_nWaitDepth > 0 || m_pSocket == nullptr)
    {
        return;
    }
    ReadSocket();
    ProcessInbox();
    DropConnection();
}

void CVxsvc::DropConnection()
{
    if (m_pSocket == nullptr)
    {
        return;
    }
    QTcpSocket* socket = std::exchange(m_pSocket, nullptr);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    // A queued look at the inbox must not outlive the connection (or this object).
    QCoreApplication::removePostedEvents(socket, QEvent::MetaCall);
    socket->abort();
    socket->deleteLater();
    m_inbox.clear();
    m_returns.clear();
}
