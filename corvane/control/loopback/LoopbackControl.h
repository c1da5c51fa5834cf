#pragma once

#include "corvane/control/ControlTransport.h"
#include "corvane/control/loopback/ServerLaunch.h"
#include "corvane/control/loopback/ServiceFrame.h"

#include <QByteArray>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

class QTcpSocket;

// The service control as a client of the server program over loopback TCP:
// StartServer runs the program with the port and demo mode and connects, to that
// program only; every call then waits for its return, handing the events that
// arrive meanwhile to the sink at once, in order, without running the caller's
// event loop. A call made from inside the sink does not hand on events: they
// wait, in order, until the sink returns, so handlers never nest. Between calls
// events reach the sink from the event loop, in slices that let the loop run. A
// lost connection or a timeout gives -1, and so does every later call until the
// next StartServer. The server process is stopped by the destructor.
class CLoopbackControl final : public IControlTransport
{
public:
    CLoopbackControl();
    ~CLoopbackControl() override;

    CLoopbackControl(const CLoopbackControl&) = delete;
    CLoopbackControl& operator=(const CLoopbackControl&) = delete;

    void SetEventSink(ServiceEventProc proc, void* pUser) override;
    void PutPort(std::uint32_t nPort) override { m_nPort = nPort; }
    void PutDemoMode(std::uint32_t nDemoMode) override { m_nDemoMode = nDemoMode; }
    std::int32_t StartServer(const std::string& strPath) override;
    // The server's own result when it answers; it keeps running when that is not 0.
    std::int32_t StopServer() override;
    std::int32_t Command(const char* pszName, const automation::Variant& input,
                         automation::Variant* pOutput) override;
    void SetMonitor(std::int32_t on) override;

    void SetTimeouts(const ControlTimeouts& timeouts) override { m_timeouts = timeouts; }
    void SetInterruption(std::function<bool()> interrupted) override
    {
        m_interrupted = std::move(interrupted);
    }
    std::int64_t ServerProcessId() const override { return m_launch.ProcessId(); }
    bool IsConnected() const override { return m_pSocket != nullptr; }
    std::string LastStartError() const override { return m_launch.Error(); }
    // The loopback client is this program's own: what fails is the server's.
    void SetFailureReport(std::function<void(const std::string&)>) override {}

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
    ControlTimeouts m_timeouts;
    std::function<bool()> m_interrupted;
    ServiceEventProc m_eventSink = nullptr;
    void* m_pEventUser = nullptr;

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
