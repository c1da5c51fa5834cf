#pragma once

#include "common/loopback/LoopbackClient.h"
#include "simulator/control/StandInFault.h"

#include <oaidl.h>

#include <cstdint>
#include <functional>
#include <string>

// The stand-in's dispatch interface above the loopback client of the server
// program: the names and dispatch ids, each call's arguments checked and carried
// to the client, and the client's events handed to `fire`. Nothing thrown inside
// leaves Invoke: it gives DISP_E_EXCEPTION with a description.
class CControlDispatch
{
public:
    // Hands one event on to the sinks: its name, data (a VARIANT that the sinks
    // may read), and the result they store (0 before).
    using EventFire = std::function<void(const char* pszName, VARIANT& data, LONG& result)>;

    explicit CControlDispatch(EventFire fire);
    ~CControlDispatch();

    CControlDispatch(const CControlDispatch&) = delete;
    CControlDispatch& operator=(const CControlDispatch&) = delete;

    // DISPID_UNKNOWN for a name it does not know, in any letter case.
    static DISPID IdOfName(const wchar_t* pszName);

    HRESULT Invoke(DISPID id, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                   EXCEPINFO* pExcepInfo, UINT* puArgErr);

    const CStandInFault& Fault() const { return m_fault; }

    // What the control's closing and destruction do: stop the server.
    void StopServer() { m_control.StopServer(); }

private:
    std::int32_t OnEvent(const std::string& strName, const CLoopbackClient::Data& data);

    HRESULT Call(DISPID id, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult, UINT* puArgErr);
    HRESULT Command(DISPPARAMS* pParams, VARIANT* pResult, UINT* puArgErr);
    // Turns a byte-array reply into the kind the fault aims at.
    void ShapeReply(VARIANT& reply);
    HRESULT Timeouts(DISPPARAMS* pParams, UINT* puArgErr);

    EventFire m_fire;
    CStandInFault m_fault = CStandInFault::FromEnvironment();
    CLoopbackClient m_control;
    // The last reply lent by reference; the control keeps it until the next one.
    VARIANT m_lentReply{};
};
