/*
 * Runs the client protocol on the Qt event loop. Received bytes are gathered into frames, and each
 * call frame goes through HandleCall to Answer, where the scenario's switch decides delay, failure
 * and the order of events around the return. Single-shot and repeating timers move jobs on,
 * release delayed events, write monitor lines and watch the parent. While a slow answer is
 * pending, m_bBusy leaves further frames unread, so calls are answered one at a time and in order.
 */
#include "simulator/server/SimServer.h"

#include "simulator/server/SocketWrite.h"
#include "simulator/server/WireReader.h"
#include "simulator/server/WireWriter.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace
{

constexpr int kParentCheckMs = 500;
constexpr int kMonitorMs = 500;
constexpr int kBusyLineMs = 50;
// Exit code of a program told to end in the middle of a job.
constexpr int kExitMidJob = 3;

// Keeps absent bytes apart from empty ones: only absent bytes become JSON null.
Json::Value Bytes(const std::optional<std::string>& bytes)
{
    return bytes ? Json::Value(CJournal::Hex(*bytes)) : Json::Value(Json::nullValue);
}

} // namespace

// Members are built in the order the header declares them, so m_source must stay before m_model,
// and m_model before m_commands, each being built from the one before.
CSimServer::CSimServer(const CServerOptions& options, const std::string& scenarioPath,
                       const CParentWatch& parent)
    : m_options(options), m_source(scenarioPath, options.m_nPort), m_model(m_source.Current()),
      m_commands(m_model, options.m_bDemo), m_pListener(new QTcpServer(this)), m_parent(parent)
{
    connect(m_pListener, &QTcpServer::newConnection, this, &CSimServer::OnNewConnection);

    m_acceptTimer.setSingleShot(true);
    connect(&m_acceptTimer, &QTimer::timeout, this, [this] { Finish(0); });

    connect(&m_parentTimer, &QTimer::timeout, this,
            [this]
            {
                if (!m_parent.ParentAlive())
                {
                    Finish(0);
                }
            });
    m_parentTimer.start(kParentCheckMs);

    const int cycle = m_model.Scenario().CycleTimeMs();
    // A tenth of the cycle, held within 1 to 50 ms: a cycle of 200 ms ticks every 20, one of 2000
    // every 50, and one of 0 every 1.
    m_jobTimer.setInterval(std::clamp(cycle / 10, 1, 50));
    connect(&m_jobTimer, &QTimer::timeout, this, &CSimServer::OnJobTick);
    connect(&m_monitorTimer, &QTimer::timeout, this, &CSimServer::OnMonitorTick);
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &CSimServer::OnDelayTick);
    m_journal.Open(m_source.Current().Journal());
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
            // Qt would otherwise keep the refused socket until its listener is destroyed.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pClient = socket;
        // Turns off the system's gathering of small packets, which could hold short frames back.
        m_pClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_pClient, &QTcpSocket::readyRead, this, &CSimServer::OnReadyRead);
        connect(m_pClient, &QTcpSocket::disconnected, this, [this] { Finish(0); });
    }
    // One client only; later connections are turned away above. The port stays
    // held, so that another server started on it fails as on a real server.
    m_acceptTimer.stop();
}

void CSimServer::OnReadyRead()
{
    const QByteArray bytes = m_pClient->readAll();
    // One read may bring part of a frame or several at once, so the bytes are collected before
    // frames are taken out.
    m_frames.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ProcessFrames();
}

void CSimServer::ProcessFrames()
{
    // m_bBusy is tested again after each frame, since a call with a delay sets it inside
    // HandleCall. The frames left over wait until the delayed answer calls this method again.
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
            // Other kinds are not the client's.
            if (kind == KindCall)
            {
                HandleCall(body);
            }
            else if (kind == KindEventResult)
            {
                HandleEventResult(body);
            }
            break;
        }
    }
}

void CSimServer::HandleCall(const std::string& body)
{
    CWireReader reader(body);
    std::uint32_t seq = 0;
    std::string method;
    // Without a sequence number no return can be matched to the call, so the connection ends;
    // later read failures still get a return.
    if (!reader.U32(seq))
    {
        DropClient();
        return;
    }
    // Done before the switch is looked up, so a changed scenario already governs this call.
    if (m_source.Refresh())
    {
        m_model.SetScenario(m_source.Current());
    }
    // Cleared so that the journal entry shows nothing left from the previous call.
    m_call = SCall{};
    if (!reader.Text(method))
    {
        SendReturn(seq, SCommandReply{}, false);
        return;
    }
    m_call.m_strMethod = method;
    if (method == "Command")
    {
        std::string name;
        std::optional<std::string> input;
        std::uint8_t want = 0;
        const bool bRead = reader.Text(name) && reader.Variant(input) && reader.U8(want);
        m_call.m_strCommand = name;
        m_call.m_input = input;
        // A refused command skips Answer, so it is not counted in m_calls and no switch acts on
        // it.
        if (!bRead || !m_commands.Knows(name))
        {
            SendReturn(seq, SCommandReply{}, false);
            return;
        }
        Answer(
            seq, name, m_commands.SiteOf(name, input),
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
            seq, method, {},
            [this, on](const CFaultSwitch& fault)
            {
                SCommandReply reply;
                if (fault.m_bFail)
                {
                    // Leaves the monitor timer as it was, running or stopped.
                    return reply;
                }
                reply.m_nResult = 0;
                if (on != 0)
                {
                    // The first line follows as one of the reply's events; the timer adds one
                    // every 500 ms after it.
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
            seq, method, {},
            [](const CFaultSwitch& fault)
            {
                SCommandReply reply;
                // Only a result of 0 makes Answer end the program, so a failing "StopServer"
                // leaves the server running.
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

CFaultSwitch CSimServer::FaultOf(const std::string& operation, const std::string& alias)
{
    // Counts per operation and not per site: the second "DoJob" is call 2 even when it is the
    // first for its site.
    const CFaultSwitch* fault = m_source.Current().Fault(operation, ++m_calls[operation], alias);
    return fault ? *fault : CFaultSwitch();
}

void CSimServer::Answer(std::uint32_t seq, const std::string& operation, const std::string& alias,
                        const FWork& work, bool bWantOutput, bool bStop)
{
    const CFaultSwitch fault = FaultOf(operation, alias);
    if (fault.m_bDropConnection)
    {
        DropClient();
        return;
    }
    // "DoJob" is left out because its exit comes later, in OnJobTick, once the job has reported
    // progress.
    if (fault.m_bExitMidJob && operation != "DoJob")
    {
        ExitNow();
        return;
    }
    // Captures copies, since after a delay this runs when Answer has long returned.
    auto finish = [this, seq, operation, work, bWantOutput, bStop, fault]
    {
        // Events held back by an earlier command arrive in the middle of this call
        // (a job whose cycle takes no time is done by now).
        AdvanceJobs();
        // Taken out before the work runs, so that events this call holds back itself wait for the
        // next call.
        const std::vector<SServerEvent> held = std::exchange(m_held, {});
        SCommandReply reply;
        // An error text replaces the work altogether: the command is not run, and the default
        // reply is returned.
        if (!fault.m_strErrorText.empty())
        {
            SendEvent(SServerEvent::Output(2, fault.m_strErrorText));
        }
        else
        {
            reply = work(fault);
        }
        for (const SServerEvent& event : held)
        {
            SendEvent(event);
        }
        if (fault.m_bCompleteBeforeReturn)
        {
            // Sent directly and not through Dispatch, so a delay or hold on these events has no
            // effect here.
            for (const SServerEvent& event : reply.m_after)
            {
                SendEvent(event);
            }
        }
        if (fault.m_bCompleteBeforeReturn)
        {
            AdvanceJobs();
        }
        SendReturn(seq, reply, bWantOutput);
        if (!fault.m_bCompleteBeforeReturn)
        {
            for (const SServerEvent& event : reply.m_after)
            {
                Dispatch(event);
            }
        }
        // A job's first events are made now, while its site is surely connected.
        AdvanceJobs();
        // Started only while jobs remain, and not restarted when active, which would put off the
        // next tick for the jobs already running.
        if (m_commands.JobsRunning() && !m_jobTimer.isActive())
        {
            m_jobTimer.start();
        }
        if (bStop && reply.m_nResult == 0)
        {
            Finish(0);
        }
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
    // Repeats after the line sent at once: a delay of 120 ms gives about three lines, at 0, 50 and
    // 100 ms.
    pLines->start(kBusyLineMs);
    QTimer::singleShot(fault.m_nDelayMs, this,
                       [this, pLines, finish]
                       {
                           // The lines stop before the return goes out, and m_bBusy must be
                           // cleared before ProcessFrames, whose loop would otherwise end at once.
                           pLines->deleteLater();
                           pLines->stop();
                           finish();
                           m_bBusy = false;
                           ProcessFrames();
                       });
}

void CSimServer::SendReturn(std::uint32_t seq, const SCommandReply& reply, bool bWantOutput)
{
    // Output the client did not ask for is left out of both the journal and the return.
    const std::optional<std::string> output = bWantOutput ? reply.m_output : std::nullopt;
    // Journaled first, so that a client that has the answer finds it there.
    if (m_journal.IsOpen())
    {
        Json::Value entry(Json::objectValue);
        entry["call"] = m_call.m_strMethod;
        entry["seq"] = seq;
        if (m_call.m_strMethod == "Command")
        {
            entry["command"] = m_call.m_strCommand;
            entry["input"] = Bytes(m_call.m_input);
        }
        entry["result"] = reply.m_nResult;
        entry["output"] = Bytes(output);
        m_journal.Write(entry);
    }
    CWireWriter body;
    body.U32(seq).I32(reply.m_nResult);
    body.Variant(output);
    SendFrame(KindReturn, body.Bytes());
}

void CSimServer::Dispatch(const SServerEvent& event)
{
    // Tested first, so a held event ignores its delay.
    if (event.m_bHeld)
    {
        m_held.push_back(event);
        return;
    }
    if (event.m_nDelayMs <= 0)
    {
        SendEvent(event);
        return;
    }
    // Events of equal time keep their order: a multimap inserts after its equals.
    m_delayed.emplace(Clock::now() + std::chrono::milliseconds(event.m_nDelayMs), event);
    // Sets the timer anew, because this event may be due before the one the timer is waiting for.
    OnDelayTick();
}

void CSimServer::OnDelayTick()
{
    const auto now = Clock::now();
    while (!m_delayed.empty() && m_delayed.begin()->first <= now)
    {
        SendEvent(m_delayed.begin()->second);
        m_delayed.erase(m_delayed.begin());
    }
    if (m_delayed.empty())
    {
        return;
    }
    // Rounded up, so that 3.2 ms waits 4: rounding down would wake the timer before the event is
    // due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_delayed.begin()->first - now);
    m_delayTimer.start(static_cast<int>(wait.count()));
}

void CSimServer::SendEvent(const SServerEvent& event)
{
    // Numbered on sending and not on creation, so delayed events carry numbers in the order they
    // go out.
    const std::uint32_t seq = ++m_nEventSeq;
    const std::optional<std::string> data =
        event.m_bNoData ? std::nullopt : std::optional<std::string>(event.m_strData);
    if (m_journal.IsOpen())
    {
        // Remembered only while journaling, as the journal entry for the result is the sole use of
        // the name.
        m_eventsSent[seq] = event.m_strName;
        Json::Value entry(Json::objectValue);
        entry["event"] = event.m_strName;
        entry["seq"] = seq;
        entry["data"] = Bytes(data);
        m_journal.Write(entry);
    }
    CWireWriter body;
    body.U32(seq).Text(event.m_strName).Variant(data);
    SendFrame(KindEvent, body.Bytes());
}

void CSimServer::HandleEventResult(const std::string& body)
{
    CWireReader reader(body);
    std::uint32_t seq = 0;
    std::int32_t value = 0;
    if (!m_journal.IsOpen() || !reader.U32(seq) || !reader.I32(value))
    {
        return;
    }
    const auto sent = m_eventsSent.find(seq);
    Json::Value entry(Json::objectValue);
    // A result for an unknown number is still journaled, with an empty name.
    entry["event_result"] = sent == m_eventsSent.end() ? std::string() : sent->second;
    entry["seq"] = seq;
    entry["value"] = value;
    m_journal.Write(entry);
    if (sent != m_eventsSent.end())
    {
        m_eventsSent.erase(sent);
    }
}

void CSimServer::SendFrame(std::uint8_t kind, const std::string& body)
{
    if (!m_pClient)
    {
        return;
    }
    const std::string frame = CFrameSplitter::Frame(kind, body);
    std::size_t sent = 0;
    // Straight to the socket while Qt holds nothing back: its buffered write
    // switches the write notifier on and off for every frame, and each switch
    // wakes the event loop once more for nothing.
    if (m_pClient->bytesToWrite() == 0)
    {
        // Allowed only with Qt's buffer empty, or these bytes would overtake the ones still
        // waiting there.
        sent = SendAtOnce(static_cast<std::intptr_t>(m_pClient->socketDescriptor()), frame);
    }
    if (sent == frame.size())
    {
        return;
    }
    // Queues only what the system did not take: of 100 bytes with 60 sent, the last 40.
    m_pClient->write(frame.data() + sent, static_cast<qint64>(frame.size() - sent));
    // Hand the rest to the system now rather than on the next turn of the loop.
    m_pClient->flush();
}

void CSimServer::AdvanceJobs()
{
    for (const SServerEvent& event : m_commands.AdvanceJobs(Clock::now()))
    {
        Dispatch(event);
    }
}

void CSimServer::OnJobTick()
{
    AdvanceJobs();
    // Checked after the events were dispatched, so the progress that makes the exit due is handed
    // on first.
    if (m_commands.ExitDue())
    {
        ExitNow();
    }
    if (!m_commands.JobsRunning())
    {
        m_jobTimer.stop();
    }
}

void CSimServer::OnMonitorTick()
{
    SendEvent(SServerEvent::Output(0, m_commands.MonitorLine()));
}

void CSimServer::Flush()
{
    if (!m_pClient)
    {
        return;
    }
    m_pClient->flush();
    // Ends when all is written or when a wait fails or passes 1000 ms, so a client that stops
    // reading cannot block the exit forever.
    while (m_pClient->bytesToWrite() > 0 && m_pClient->waitForBytesWritten(1000))
    {
    }
}

void CSimServer::DropClient()
{
    if (m_pClient)
    {
        m_pClient->abort();
    }
    // Needed for the case without a client; aborting a connected one already leads to Finish
    // through its disconnected signal.
    Finish(0);
}

void CSimServer::ExitNow()
{
    Flush();
    // Skips destructors and Qt's own shutdown, which is why the buffered bytes are flushed
    // beforehand.
    _exit(kExitMidJob);
}

void CSimServer::Finish(int exitCode)
{
    Flush();
    if (m_pClient && m_pClient->state() == QAbstractSocket::ConnectedState)
    {
        m_pClient->disconnectFromHost();
    }
    // Only asks the event loop to end, so the caller's remaining code still runs after this
    // returns.
    QCoreApplication::exit(exitCode);
}
