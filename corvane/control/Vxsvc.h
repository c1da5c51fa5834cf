#pragma once

#include "corvane/control/ServiceFrame.h"
#include "corvane/control/Variant.h"
#include "corvane/control/VxsvcContract.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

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
// mode and connects; every call then waits for its return, handing the events
// that arrive meanwhile to the sink at once, in order, without running the
// caller's event loop. Between calls events reach the sink from the event loop.
// A lost connection or a timeout gives -1, and so does every later call until the
// next StartServer. The server process never outlives this object, nor this
// program: it is stopped by the destructor and killed by the system when the
// program dies.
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
        int callMs = 10000;    // a call's return
        int connectMs = 10000; // StartServer's connect retries
        int stopMs = 5000;     // StopServer's wait for the process to end
    };
    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

    // The running server's process id; 0 when none runs.
    qint64 ServerProcessId() const;
    bool IsConnected() const { return m_pSocket != nullptr; }

private:
    std::int32_t StartServer(const std::string& strPath);
    std::int32_t StopServer();
    std::int32_t SetMonitor(std::int32_t on);

    // Sends a call frame and waits for its return; false when the connection is
    // lost or the wait times out (the connection is then dropped).
    bool Call(std::uint32_t seq, const QByteArray& frame, const QDeadlineTimer& deadline,
              serviceframe::ServerFrame& ret);
    bool WaitForReturn(std::uint32_t seq, const QDeadlineTimer& deadline,
                       serviceframe::ServerFrame& ret);
    // Handles the first whole frame of the inbox; false when there is none.
    bool ProcessOneFrame();
    void ProcessInbox();
    void DispatchEvent(const serviceframe::ServerFrame& frame);
    void ReadSocket();
    void OnReadyRead();
    void OnDisconnected();
    void DropConnection();
    // Ends the process, killing it when it does not end within `deadline`.
    bool EndProcess(const QDeadlineTimer& deadline);

    int m_nCtrlId = 0;
    std::uint32_t m_nPort = 0;
    std::uint32_t m_nDemoMode = 0;
    Timeouts m_timeouts;
    ServiceEventProc m_eventSink = nullptr;
    void* m_pEventUser = nullptr;

    std::unique_ptr<QProcess> m_pProcess;
    QTcpSocket* m_pSocket = nullptr; // deleted later: a drop may happen inside its signal
    QByteArray m_inbox;
    std::uint32_t m_nSeq = 0;
    int m_nWaitDepth = 0;
    std::set<std::uint32_t> m_pending;
    std::map<std::uint32_t, serviceframe::ServerFrame> m_returns;
};
