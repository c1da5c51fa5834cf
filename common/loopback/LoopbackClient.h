#pragma once

#include "common/loopback/ServerLaunch.h"
#include "common/loopback/ServerTimeouts.h"
#include "common/loopback/ServiceFrame.h"

#include <QByteArray>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

class QTcpSocket;

// The client of the server program over loopback TCP: StartServer runs the
// program with the port and demo mode and connects, to that program only; every
// call then waits for its return, handing the events that arrive meanwhile to the
// sink at once, in order, without running the caller's event loop. A call made from
// inside the sink does not hand on events: they wait, in order, until the sink
// returns, so handlers never nest. Between calls events reach the sink from the
// event loop, in slices that let the loop run. A lost connection or a timeout gives
// -1, and so does every later call until the next StartServer. The server process is
// stopped by the destructor. Every call is made on one thread, which runs the sink.
class CLoopbackClient final
{
public:
    // Data that travels with a command or an event: none, or the bytes of a byte
    // array (which may be empty).
    using Data = std::optional<QByteArray>;
    // Handles one event (its name and data) and gives the result that goes back to
    // the server.
    using EventSink = std::function<std::int32_t(const std::string& strName, const Data& data)>;

    CLoopbackClient();
    ~CLoopbackClient();

    CLoopbackClient(const CLoopbackClient&) = delete;
    CLoopbackClient& operator=(const CLoopbackClient&) = delete;

    // None: events are taken and answered with 0.
    void SetEventSink(EventSink sink) { m_eventSink = std::move(sink); }
    void PutPort(std::uint32_t nPort) { m_nPort = nPort; }
    void PutDemoMode(std::uint32_t nDemoMode) { m_nDemoMode = nDemoMode; }
    // 0 when started.
    std::int32_t StartServer(const std::string& strPath);
    // 0 when stopped; the server's own result when it answers, and it keeps running
    // when that is not 0.
    std::int32_t StopServer();
    // `pOutput`, when not null, receives the reply's data. The server's result, or -1
    // when the call failed.
    std::int32_t Command(const std::string& strName, const Data& input, Data* pOutput);
    void SetMonitor(std::int32_t on);

    void SetTimeouts(const ServerTimeouts& timeouts) { m_timeouts = timeouts; }
    // Asked every few milliseconds while a start, a call or a stop waits; once it
    // gives true the wait ends as on a timeout.
    void SetInterruption(std::function<bool()> interrupted)
    {
        m_interrupted = std::move(interrupted);
    }
    // The running server's process id; 0 when none runs.
    std::int64_t ServerProcessId() const { return m_launch.ProcessId(); }
    bool IsConnected() const { return m_pSocket != nullptr; }
    // Why the last StartServer failed, as a sentence; empty after one that succeeded.
    std::string LastStartError() const { return m_launch.Error(); }

private:
    // Ends the connection and the process, whatever the server says.
    void EndServer();

    // Sends a call frame and waits for its return, for at most `waitMs` of waiting
    // on the server; false when the connection is lost or the wait times out (the
    // connection is then dropped).
    bool Call(std::uint32_t seq, const QByteArray& frame, int waitMs,
              serviceframe::ServerFrame& ret);
    bool WaitForReturn(std::uint32_t seq, int waitMs, serviceframe::ServerFrame& ret);
    // Hands on the received frames in order until the return of `seq`; true when
    // it came.
    bool DeliverUntilReturn(std::uint32_t seq, serviceframe::ServerFrame& ret);
    // Moves what the socket holds into the inbox.
    void ReadSocket();
    // The next frame received: the queue's first, else the inbox's; false when
    // there is no whole frame.
    bool TakeFrame(serviceframe::ServerFrame& frame);
    // Moves the whole frames of the inbox behind the queue, the returns of calls
    // waiting inside the sink to m_returns.
    void QueueInbox();
    void DispatchEvent(const serviceframe::ServerFrame& frame);
    // Hands queued frames to the sink from the event loop for one slice of time
    // and comes back for the rest.
    void DeliverSlice();
    void OnReadyRead();
    void OnDisconnected();
    void DropConnection();

    std::uint32_t m_nPort = 0;
    std::uint32_t m_nDemoMode = 0;
    ServerTimeouts m_timeouts;
    std::function<bool()> m_interrupted;
    EventSink m_eventSink;

    CServerLaunch m_launch{m_timeouts, m_interrupted};
    QTcpSocket* m_pSocket = nullptr; // deleted later: a drop may happen inside its signal
    // Frames received and not yet handed on, in arrival order: those taken out of
    // the inbox to find a return, then the bytes behind them.
    std::deque<serviceframe::ServerFrame> m_queue;
    QByteArray m_inbox;
    QTimer m_deliveryTimer;
    std::uint32_t m_nSeq = 0;
    int m_nWaitDepth = 0;
    int m_nSinkDepth = 0;
    // Calls waiting inside the sink, and the returns that came for them.
    std::set<std::uint32_t> m_sinkCalls;
    std::map<std::uint32_t, serviceframe::ServerFrame> m_returns;
};
