/*
 * Carries the service control's calls to a single transport, which is made on first need. The
 * sink, timeouts, interruption and failure report are kept here as well, so they can be set before
 * the transport exists and are handed over when it is made. Calls that act on the control go
 * through Transport(), while the queries answer with a default as long as nothing was made.
 * Dispatch by id checks the argument kinds and then uses the same typed methods.
 */
#include "corvane/control/Vxsvc.h"

#include "corvane/control/TransportFactory.h"

#include <initializer_list>
#include <utility>

using namespace automation;

CVxsvc::CVxsvc() = default;

CVxsvc::~CVxsvc() = default;

void CVxsvc::Create(const ControlPlace& place)
{
    // A second call is ignored even if its place differs, so the dialog's place must be given
    // before the first call that goes through Transport().
    if (m_pTransport)
    {
        return;
    }
    m_pTransport = MakeControlTransport(place);
    m_pTransport->SetEventSink(m_eventSink, m_pEventUser);
    m_pTransport->SetTimeouts(m_timeouts);
    m_pTransport->SetInterruption(m_interrupted);
    // CComControl tells a kept creation failure from inside this call, so the report can run
    // before Create returns.
    m_pTransport->SetFailureReport(m_report);
}

IControlTransport& CVxsvc::Transport()
{
    // Does nothing once a transport exists; otherwise the control gets an empty place, without a
    // dialog window.
    Create(ControlPlace{});
    return *m_pTransport;
}

void CVxsvc::SetEventSink(ServiceEventProc proc, void* pUser)
{
    m_eventSink = proc;
    m_pEventUser = pUser;
    if (m_pTransport)
    {
        m_pTransport->SetEventSink(proc, pUser);
    }
}

void CVxsvc::SetTimeouts(const Timeouts& timeouts)
{
    m_timeouts = timeouts;
    if (m_pTransport)
    {
        m_pTransport->SetTimeouts(timeouts);
    }
}

void CVxsvc::SetInterruption(std::function<bool()> interrupted)
{
    m_interrupted = std::move(interrupted);
    if (m_pTransport)
    {
        // Passes the member, because the parameter has already been moved from.
        m_pTransport->SetInterruption(m_interrupted);
    }
}

void CVxsvc::SetFailureReport(std::function<void(const std::string&)> report)
{
    m_report = std::move(report);
    if (m_pTransport)
    {
        m_pTransport->SetFailureReport(m_report);
    }
}

std::int64_t CVxsvc::ServerProcessId() const
{
    // Asking does not make the control; without one the answer is 0.
    return m_pTransport ? m_pTransport->ServerProcessId() : 0;
}

bool CVxsvc::IsConnected() const
{
    return m_pTransport && m_pTransport->IsConnected();
}

std::string CVxsvc::LastStartError() const
{
    return m_pTransport ? m_pTransport->LastStartError() : std::string();
}

void CVxsvc::PutPort(std::uint32_t nPort)
{
    Transport().PutPort(nPort);
}

void CVxsvc::PutDemoMode(std::uint32_t nDemoMode)
{
    Transport().PutDemoMode(nDemoMode);
}

std::int32_t CVxsvc::StartServer(const std::string& strPath)
{
    return Transport().StartServer(strPath);
}

std::int32_t CVxsvc::StopServer()
{
    return Transport().StopServer();
}

void CVxsvc::SetMonitor(std::int32_t on)
{
    Transport().SetMonitor(on);
}

std::int32_t CVxsvc::Command(const char* pszName, Variant input, Variant* pOutput)
{
    // A byte-array variant with a null array counts as a wrong input. The refusal comes before
    // Transport(), so it makes no control.
    const bool bBytes = input.vt == VT_BYTE_ARRAY && input.parray != nullptr;
    if (pszName == nullptr || (input.vt != VT_EMPTY && !bBytes))
    {
        return -1;
    }
    return Transport().Command(pszName, input, pOutput);
}

ResultCode CVxsvc::InvokeHelper(std::int32_t dispId, std::span<const Variant> args,
                                Variant* pResult)
{
    // The count is checked before the kinds, and kinds must match exactly with no conversion: for
    // {VT_BSTR}, two arguments give RESULT_BAD_PARAM_COUNT and one VT_I4 gives
    // RESULT_TYPE_MISMATCH.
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
            // std::string cannot be built from a null pointer, so a null text goes on as an empty
            // path.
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
        // The output may be of two kinds, which expect cannot state. The input's kind is left to
        // Command: a VT_I4 input still gives RESULT_OK here, with -1 as the long result.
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
    if (dispId == vxsvc::DISPID_Port)
    {
        PutPort(value.ulVal);
    }
    else
    {
        PutDemoMode(value.ulVal);
    }
    // Says only that the put was made; PutPort and PutDemoMode return nothing that could tell a
    // failure.
    return RESULT_OK;
}
