#pragma once

#include "common/automation/Variant.h"
#include "corvane/control/ControlTransport.h"
#include "corvane/control/VxsvcContract.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

// One service control instance, as Corvane sees it: its dispatch contract (the
// methods and properties by dispatch id, the kinds of their arguments) above the
// transport that carries the calls. Events reach the sink on the user-interface
// thread, in the order they happened, also while a call waits for its return; a
// call made from inside the sink hands on no events, so handlers never nest. Every
// wait is bounded: a lost server or a timeout gives -1, and so does every later
// call until the next StartServer. The server never outlives this object.
class CVxsvc
{
public:
    CVxsvc();
    ~CVxsvc();

    CVxsvc(const CVxsvc&) = delete;
    CVxsvc& operator=(const CVxsvc&) = delete;

    // Makes the control instance in `place`, once; any other call before that
    // makes it without a window of the dialog. The settings below are kept and
    // handed to it when it is made.
    void Create(const ControlPlace& place);

    // The dialog control id this instance is bound to; 0 until bound.
    void SetDlgCtrlID(int nID) { m_nCtrlId = nID; }
    int GetDlgCtrlID() const { return m_nCtrlId; }

    void SetEventSink(ServiceEventProc proc, void* pUser);

    // The contract's members as Corvane calls them. Properties Port and DemoMode
    // (dispatch ids 5 and 6).
    void PutPort(std::uint32_t nPort);
    void PutDemoMode(std::uint32_t nDemoMode);
    // Dispatch id 1; 0 when started.
    std::int32_t StartServer(const std::string& strPath);
    // Dispatch id 2; 0 when stopped.
    std::int32_t StopServer();
    // Dispatch id 4.
    void SetMonitor(std::int32_t on);

    // Dispatch id 3. `input` is empty or a byte array (a shallow copy; the caller
    // still owns it); anything else is not sent and gives -1. `pOutput`, when not
    // null, must be empty and receives the reply's byte array, if the server sent
    // one. The result is the server's, or -1 when the call failed.
    std::int32_t Command(const char* pszName, automation::Variant input,
                         automation::Variant* pOutput);

    // Generic dispatch, checked as the control checks its arguments, onto the
    // members above: calls method `dispId` with `args` in order, each of the kind the
    // contract gives (texts VT_BSTR, longs VT_I4, the output of Command
    // VT_BYREF | VT_VARIANT or empty for none). *pResult, if given, gets the long
    // result (VT_I4), or stays empty for a method without one. RESULT_OK when the
    // call was made.
    automation::ResultCode InvokeHelper(std::int32_t dispId,
                                        std::span<const automation::Variant> args,
                                        automation::Variant* pResult);
    // Property put of Port or DemoMode, both VT_UI4.
    automation::ResultCode SetProperty(std::int32_t dispId, const automation::Variant& value);

    using Timeouts = ControlTimeouts;
    void SetTimeouts(const Timeouts& timeouts);
    // Asked every few milliseconds while a start, a call or a stop waits; once it
    // gives true the wait ends as on a timeout (a call fails and the connection is
    // dropped, a start fails, a server that is stopping is killed). None by default.
    void SetInterruption(std::function<bool()> interrupted);

    // The running server's process id; 0 when none runs.
    std::int64_t ServerProcessId() const;
    bool IsConnected() const;
    // Why the last StartServer failed, as a sentence; empty after a start that
    // succeeded.
    std::string LastStartError() const;
    // Where the control's own failures are told, as sentences for the log: that
    // it could not be made, refused an interface, or raised an exception in a call.
    void SetFailureReport(std::function<void(const std::string&)> report);

private:
    IControlTransport& Transport();

    int m_nCtrlId = 0;
    ServiceEventProc m_eventSink = nullptr;
    void* m_pEventUser = nullptr;
    Timeouts m_timeouts;
    std::function<bool()> m_interrupted;
    std::function<void(const std::string&)> m_report;
    std::unique_ptr<IControlTransport> m_pTransport;
};
