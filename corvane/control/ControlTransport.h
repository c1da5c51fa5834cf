#pragma once

#include "common/automation/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The ServiceEvent sink: event name, data (null for none, else the bytes of the
// event's byte array, owned by the transport for the handler's call), and the result
// that the handler stores (0 before it is called). `pUser` comes back unchanged.
using ServiceEventProc = void (*)(void* pUser, const char* pszEvent,
                                  const std::vector<std::uint8_t>* pData, std::int32_t* pResult);

// Bounds of the waits, in milliseconds. Tests shorten them.
struct ControlTimeouts
{
    int callMs = 10000;    // the wait for a call's return; the sink's time not counted
    int connectMs = 10000; // StartServer's connect retries
    int stopMs = 5000;     // StopServer: the wait for its answer, then for the process to end
};

// What carries the calls of one service control instance, below the checks of
// its dispatch contract: the loopback client of the server program, or the
// hosted control itself. Every call is made on the user-interface thread and
// returns when it is done; the sink is called on the same thread.
class IControlTransport
{
public:
    virtual ~IControlTransport() = default;

    virtual void SetEventSink(ServiceEventProc proc, void* pUser) = 0;
    virtual void PutPort(std::uint32_t nPort) = 0;
    virtual void PutDemoMode(std::uint32_t nDemoMode) = 0;
    // 0 when started.
    virtual std::int32_t StartServer(const std::string& strPath) = 0;
    // 0 when stopped.
    virtual std::int32_t StopServer() = 0;
    // `input` is empty or a byte array; `pOutput`, when not null, is empty and
    // receives the reply's byte array, if one came. -1 when the call failed.
    virtual std::int32_t Command(const char* pszName, const automation::Variant& input,
                                 automation::Variant* pOutput) = 0;
    virtual void SetMonitor(std::int32_t on) = 0;

    // What the program and its tests learn beyond the contract. A control that
    // does not tell leaves the defaults noted here.
    virtual void SetTimeouts(const ControlTimeouts& timeouts) = 0;
    // Asked every few milliseconds while a start, a call or a stop waits; once it
    // gives true the wait ends as on a timeout.
    virtual void SetInterruption(std::function<bool()> interrupted) = 0;
    // The running server's process id; 0 when none runs or the control does not tell.
    virtual std::int64_t ServerProcessId() const = 0;
    // Whether the server can be called: a control that does not tell counts a
    // server as connected from its start until a call to the control fails or the
    // server is stopped.
    virtual bool IsConnected() const = 0;
    // Why the last StartServer failed, as a sentence; empty after a start that
    // succeeded or when the control does not tell.
    virtual std::string LastStartError() const = 0;
    // Where the transport tells, as a sentence for the operator's log, what failed
    // in the control itself (it could not be made, refused an interface, a call
    // raised an exception); the server's own failures are the callers' to report.
    virtual void SetFailureReport(std::function<void(const std::string&)> report) = 0;
};

// Where the dialog places one control instance: the native window that holds it
// (0 for none: the runner and the tests), its rectangle in that window's pixels,
// and the initial state that the dialog template gives it (empty for a new one).
struct ControlPlace
{
    std::uintptr_t window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> initialState;
};
