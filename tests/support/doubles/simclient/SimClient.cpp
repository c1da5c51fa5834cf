/*
 * Runs the server program as a child process and talks to it over a loopback socket in frames of a
 * length, a kind and a body. Nothing here handles frames in the background: a waiting method pulls
 * socket bytes into one pending buffer through ReadAvailable, and TakeFrame cuts whole frames from
 * it. Returns and events are stored as they come, so one that arrives during a wait for something
 * else is kept for a later wait.
 */
#include "tests/support/doubles/simclient/SimClient.h"

#include "tests/support/doubles/simclient/PayloadReader.h"
#include "tests/support/doubles/simclient/PayloadWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <algorithm>

namespace
{

constexpr std::uint8_t KindCall = 1;
constexpr std::uint8_t KindReturn = 2;
constexpr std::uint8_t KindEvent = 3;
constexpr std::uint8_t KindEventResult = 4;

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
    {
        return 0;
    }
    // Port 0 lets the system choose. The probe closes on return, which frees the port for the
    // server but also for anyone else.
    return probe.serverPort();
}

// Absent and empty bytes differ on the wire: no value is the single byte 0, an empty string is the
// byte 1 and a length of 0.
void WriteVariant(CPayloadWriter& writer, const std::optional<std::string>& bytes)
{
    if (!bytes)
    {
        writer.U8(0);
        return;
    }
    writer.U8(1).U32(static_cast<std::uint32_t>(bytes->size())).Raw(*bytes);
}

std::optional<std::string> ReadVariant(CPayloadReader& reader)
{
    const std::uint8_t tag = reader.U8();
    if (tag == 0)
    {
        return std::nullopt;
    }
    if (tag != 1)
    {
        throw CPayloadReader::CShort("unknown variant tag");
    }
    // The length comes off first; Raw then throws CShort if fewer bytes than that remain.
    return reader.Raw(reader.U32());
}

} // namespace

CSimClient::CSimClient() = default;

CSimClient::~CSimClient()
{
    Disconnect();
    if (m_process && m_process->state() != QProcess::NotRunning)
    {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString CSimClient::DefaultProgram()
{
    return QStringLiteral(ORVANTA_SIM_PATH);
}

QString CSimClient::CopyProgramTo(const QString& folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("orvanta-sim"));
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(DefaultProgram(), target))
    {
        return {};
    }
    QFile::setPermissions(target, QFile::permissions(DefaultProgram()));
    return target;
}

bool CSimClient::Start(const SStart& start)
{
    const QString program = start.strProgram.isEmpty() ? DefaultProgram() : start.strProgram;
    // A free port can be taken by someone else before the server binds it; try again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        m_nPort = FreePort();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{QStringLiteral("--port"), QString::number(m_nPort),
                         QStringLiteral("--demo"), start.bDemo ? "1" : "0"};
        args += start.extraArgs;
        m_process->start(program, args);
        if (!m_process->waitForStarted(5000))
        {
            // Another port would not help a program that cannot be started, so this is not tried
            // again.
            return false;
        }
        if (!start.bConnect || Connect())
        {
            return true;
        }
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    return false;
}

bool CSimClient::Connect(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired())
    {
        // A server that has ended, for example because its port was taken, will not listen any
        // more. Giving up early lets Start try the next port.
        if (m_process && m_process->state() == QProcess::NotRunning)
        {
            return false;
        }
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QHostAddress::LocalHost, m_nPort);
        // One try gets at most 200 ms, or less when the deadline is nearer.
        if (m_socket->waitForConnected(std::min<qint64>(200, deadline.remainingTime())))
        {
            // Sends small frames at once instead of holding them back to be joined with later
            // ones.
            m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return true;
        }
        m_socket.reset();
        // A refused connection returns at once; give the server a moment to listen.
        m_process->waitForFinished(20);
    }
    return false;
}

qint64 CSimClient::ProcessId() const
{
    return m_process ? m_process->processId() : 0;
}

bool CSimClient::SendFrame(std::uint8_t kind, const std::string& body)
{
    CPayloadWriter frame;
    // The length counts the kind byte but not itself: a body of 5 bytes gives length 6 and 10
    // bytes in all.
    frame.U32(static_cast<std::uint32_t>(body.size() + 1)).U8(kind).Raw(body);
    return SendRaw(frame.Bytes());
}

bool CSimClient::SendRaw(const std::string& bytes)
{
    if (!IsConnected())
    {
        return false;
    }
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    m_socket->flush();
    return m_socket->bytesToWrite() == 0 || m_socket->waitForBytesWritten(5000);
}

std::uint32_t CSimClient::SendCall(const std::string& method, const std::string& rest)
{
    // The number is used up and returned even when sending fails; the caller then notices by the
    // return that does not come.
    const std::uint32_t seq = m_nNextSeq++;
    CPayloadWriter body;
    body.U32(seq).Text(method).Raw(rest);
    SendFrame(KindCall, body.Bytes());
    return seq;
}

std::optional<SReturn> CSimClient::Command(const std::string& name,
                                           const std::optional<std::string>& input,
                                           bool bWantOutput, int timeoutMs)
{
    CPayloadWriter rest;
    rest.Text(name);
    WriteVariant(rest, input);
    rest.U8(bWantOutput ? 1 : 0);
    return WaitForReturn(SendCall("Command", rest.Bytes()), timeoutMs);
}

std::optional<SReturn> CSimClient::SetMonitor(std::int32_t on, int timeoutMs)
{
    CPayloadWriter rest;
    rest.I32(on);
    return WaitForReturn(SendCall("SetMonitor", rest.Bytes()), timeoutMs);
}

std::optional<SReturn> CSimClient::StopServer(int timeoutMs)
{
    return WaitForReturn(SendCall("StopServer", {}), timeoutMs);
}

// Handles one whole frame from the pending bytes; false means that more must be read first. With
// length 6 it waits for 10 bytes. Frames of other kinds are dropped, and a body too short for its
// fields throws CShort.
bool CSimClient::TakeFrame()
{
    if (m_strPending.size() < 4)
    {
        return false;
    }
    CPayloadReader head(std::string_view(m_strPending).substr(0, 4));
    const std::uint32_t length = head.U32();
    if (m_strPending.size() < 4 + static_cast<std::size_t>(length))
    {
        return false;
    }
    CPayloadReader reader(std::string_view(m_strPending).substr(4, length));
    const std::uint8_t kind = reader.U8();
    if (kind == KindReturn)
    {
        SReturn ret;
        ret.nSeq = reader.U32();
        ret.nResult = reader.I32();
        ret.output = ReadVariant(reader);
        m_returns.push_back(std::move(ret));
    }
    else if (kind == KindEvent)
    {
        SEvent event;
        event.nSeq = reader.U32();
        event.strName = reader.Text();
        event.data = ReadVariant(reader);
        CPayloadWriter result;
        result.U32(event.nSeq).I32(0);
        // The event is answered with result 0 as soon as it is taken, before a test sees it, and
        // counted only if the answer was written.
        if (SendFrame(KindEventResult, result.Bytes()))
        {
            ++m_nEventResults;
        }
        m_events.push_back(std::move(event));
    }
    m_strPending.erase(0, 4 + length);
    return true;
}

bool CSimClient::ReadAvailable(int timeoutMs)
{
    if (!m_socket)
    {
        return false;
    }
    // Bytes already buffered are taken without waiting, as waitForReadyRead would wait for new
    // ones. The last check catches data that is there although the wait failed, such as when the
    // connection closed.
    if (m_socket->bytesAvailable() == 0 &&
        (!IsConnected() || !m_socket->waitForReadyRead(timeoutMs)) &&
        m_socket->bytesAvailable() == 0)
    {
        return false;
    }
    const QByteArray bytes = m_socket->readAll();
    m_strPending.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

bool CSimClient::ReadFrame(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Pending frames come before the clock, so even a timeout of 0 yields a frame that has already
    // arrived. Part of a frame stays pending for the next call.
    while (!TakeFrame())
    {
        if (deadline.hasExpired() || !ReadAvailable(static_cast<int>(deadline.remainingTime())))
        {
            return false;
        }
    }
    return true;
}

std::optional<SReturn> CSimClient::WaitForReturn(std::uint32_t seq, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;)
    {
        // Looks first among the returns stored by earlier waits, so calls may be answered in any
        // order. A return is removed when handed out and can be waited for once.
        const auto found = std::find_if(m_returns.begin(), m_returns.end(),
                                        [seq](const SReturn& ret) { return ret.nSeq == seq; });
        if (found != m_returns.end())
        {
            SReturn ret = *found;
            m_returns.erase(found);
            return ret;
        }
        if (!ReadFrame(static_cast<int>(deadline.remainingTime())))
        {
            return std::nullopt;
        }
    }
}

bool CSimClient::WaitForEvents(const std::function<bool(const std::vector<SEvent>&)>& condition,
                               int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition sees all stored events, also those from before this call, and is asked again
    // after each frame. Nothing is removed here.
    while (!condition(m_events))
    {
        if (!ReadFrame(static_cast<int>(deadline.remainingTime())))
        {
            return condition(m_events);
        }
    }
    return true;
}

std::optional<SEvent> CSimClient::WaitForEvent(const std::string& name, int timeoutMs)
{
    const auto named = [&name](const SEvent& event) { return event.strName == name; };
    if (!WaitForEvents([&](const std::vector<SEvent>& events)
                       { return std::any_of(events.begin(), events.end(), named); },
                       timeoutMs))
    {
        return std::nullopt;
    }
    const auto found = std::find_if(m_events.begin(), m_events.end(), named);
    SEvent event = *found;
    // Only the first event of that name is removed, so calling again gives the next one.
    m_events.erase(found);
    return event;
}

void CSimClient::Disconnect()
{
    if (!m_socket)
    {
        return;
    }
    // Closes at once without waiting for unsent bytes; returns and events already stored stay
    // available.
    m_socket->abort();
    m_socket.reset();
}

bool CSimClient::IsConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool CSimClient::WaitForDisconnect(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (IsConnected() && !deadline.hasExpired())
    {
        // Bytes are only gathered here. Frames are taken after the loop, and an event taken once
        // the connection is closed is stored but gets no answer.
        ReadAvailable(static_cast<int>(deadline.remainingTime()));
    }
    // What arrived before the close still counts.
    while (ReadAvailable(0) || TakeFrame())
    {
    }
    return !IsConnected();
}

std::optional<int> CSimClient::WaitForExit(int timeoutMs)
{
    if (!m_process)
    {
        return std::nullopt;
    }
    // The state is checked first because waitForFinished also returns false for a process that has
    // already finished.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
    {
        return std::nullopt;
    }
    if (m_process->exitStatus() != QProcess::NormalExit)
    {
        // After a crash or a kill the exit code means nothing, so -1 stands for it; an empty
        // result means no process or one still running.
        return -1;
    }
    return m_process->exitCode();
}
