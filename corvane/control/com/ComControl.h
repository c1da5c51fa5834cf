#pragma once

#include "corvane/control/ControlTransport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The maker's service control, hosted in process as a COM object on the
// user-interface thread (a single-threaded apartment): created by its class
// identifier, activated in place inside a hidden window of the host's (a child of
// the dialog's window at the template's place, or a top-level one), so that nothing
// of it shows whatever it does with its own windows; initialised from the template's
// state, called through IDispatch by the contract's dispatch ids, and its
// ServiceEvent received through a connection point. What the control cannot do (a
// class not registered or not licensed here, an interface it refuses, a call that
// raises an exception) gives -1 and a log line that names it.
class CComControl final : public IControlTransport
{
public:
    explicit CComControl(const ControlPlace& place);
    ~CComControl() override;

    CComControl(const CComControl&) = delete;
    CComControl& operator=(const CComControl&) = delete;

    void SetEventSink(ServiceEventProc proc, void* pUser) override;
    void PutPort(std::uint32_t nPort) override;
    void PutDemoMode(std::uint32_t nDemoMode) override;
    std::int32_t StartServer(const std::string& strPath) override;
    std::int32_t StopServer() override;
    std::int32_t Command(const char* pszName, const automation::Variant& input,
                         automation::Variant* pOutput) override;
    void SetMonitor(std::int32_t on) override;

    void SetTimeouts(const ControlTimeouts& timeouts) override;
    void SetInterruption(std::function<bool()> interrupted) override;
    std::int64_t ServerProcessId() const override;
    bool IsConnected() const override;
    std::string LastStartError() const override;
    // A control that could not be made is reported at once.
    void SetFailureReport(std::function<void(const std::string&)> report) override;

private:
    struct Host;
    std::unique_ptr<Host> m_pHost;
};
