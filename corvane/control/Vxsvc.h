#pragma once

#include "corvane/control/ServiceFrame.h"
#include "corvane/control/Variant.h"
#include "corvane/control/VxsvcContract.h"

#include <QByteArray>
#include <QTimer>
#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>

class QDeadlineTimer;
class QProcess;
class QTcpSocket;

// The ServiceEvent sink: event name, data (empty or a byte array, owned by the
// control and cleared after the handler returns), the result that the handler
// stores (0 before it is called), and a variant that is not read. `pUser` comes
// back unchanged.
using ServiceEventProc = void (*)(void* pUser, const char* pszEvent, automation::Variant* pData,
                                  std::int32_t* pResult, automation::Variant* pReserved);

// One service control instance. Underneath it is the client of the server
// process over loopback TCP: StartServer runs the program with the port and demo
// mode and connects, to that program only; every call then waits for its return,
// handing the events that arrive meanwhile to the sink at once, in order, without
// running the caller's event loop. A call made from inside the sink does not hand
// on events: they wait, in order, until the sink returns, so handlers never nest.
// Between calls events reach the sink from the event loop, in slices that let the
// loop run. A lost connection or a timeout gives -1, and so does every later call
// until the next StartServer. The server process never outlives this object, nor
// this program: it is stopped by the destructor and killed by the system when the
// program dies. It starts in a process group of its own, with the signal mask and
// dispositions of a fresh program, and a kill ends that whole group.
class CVxsvc
{
public:
    CVxsvc();
    ~CVxsvc();

    CVxsvc(const CVxsvc&) = delete;
    CVxsvc& operator=(const CVxsvc&) = delete;

    // The dialog control id this instance is bound to; 0 until bound.
    void SetDlgCtrlID(int nID) { m_nCtrlId = nID; }
    int GetDlgCtrlID() const { return m_nCtrlId; }

    void SetEventSink(ServiceEventProc proc, void* pUser);

    // Dispatch id 3. `input` is empty or a byte array (a shallow copy; the caller
    // still owns it); anything else is not sent and gives -1. `pOutput`, when not
    // null, must be empty and receives the reply's byte array, if the server sent
    // one. The result is the server's, or -1 when the call failed.
    std::int32_t Command(const char* pszName, automation::Variant input,
                         automation::Variant* pOutput);

    // Generic dispatch: calls method `dispId` with `args` in order, each of the
    // kind the contract gives (texts VT_BSTR, longs VT_I4, the output of Command
    // VT_BYREF | VT_VARIANT or empty for none). *pResult, if given, gets the long
    // result (VT_I4), or stays empty for a method without one. RESULT_OK when the
    // call was made.
    automation::ResultCode InvokeHelper(std::int32_t dispId,
                                        std::span<const automation::Variant> args,
                                        automation::Variant* pResult);
    // Property put of Port or DemoMode, both VT_UI4.
    automation::ResultCode SetProperty(std::int32_t dispId, const automation::Variant& value);

    // Bounds of the waits, in milliseconds. Tests shorten them.
    struct Timeouts
    {
        int callMs = 10000;    // the wait for a call's return; the sink's time not counted
        int connectMs = 10000; // StartServer's connect retries
        int stopMs = 5000;     // StopServer: the wait for its answer, then for the process to end
    };
    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

    // Asked every few milliseconds while a start, a call or a stop waits; once it
    // gives true the wait ends as on a timeout (a call fails and the connection is
    // dropped, a start fails, a server that is stopping is killed). None by default.
    void SetInterruption(std::function<bool()> interrupted)
    {
        m_interrupted = std::move(interrupted);
    }

    // The running server's process id; 0 when none runs.
    qint64 ServerProcessId() const;
    bool IsConnected() const { return m_pSocket != nullptr; }
    // Why the last StartServer failed, as a sentence; empty after a start that
    // succeeded.
    const std::string& LastStartError() const { return m_strStartError; }

private:
    std::int32_t StartServer(const std::string& strPath);
    // Connects to the started program once it listens; false, with the reason in
    // m_strStartError, when it ends, another program holds the port, or the
    // deadline passes.
    bool ConnectToServer(const std::string& strPath, const QDeadlineTimer& deadline);
    // The server's own result when it answers; it keeps running when that is not 0.
    std::int32_t StopServer();
    // Ends the connection and the process, whatever the server says.
    void EndServer();
    std::int32_t SetMonitor(std::int32_t on);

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
    // Ends the process, killing it and every process of its group when it does not
    // end within `deadline`.
    bool EndProcess(const QDeadlineTimer& deadline);
    bool Interrupted() const { return m_interrupted && m_interrupted(); }
    // How long one wait may block before the interruption is asked again.
    int WaitSlice(int remainingMs) const;

    int m_nCtrlId = 0;
    std::uint32_t m_nPort = 0;
    std::uint32_t m_nDemoMode = 0;
    Timeouts m_timeouts;
    std::function<bool()> m_interrupted;
    ServiceEventProc m_eventSink = nullptr;
    void* m_pEventUser = nullptr;

    std::unique_ptr<QProcess> m_pProcess;
    QTcpSocket* m_pSocket = nullptr; // deleted later: a drop may happen inside its signal
    std::string m_strStartError;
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
