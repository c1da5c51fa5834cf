#include "simulator/control/ControlDispatch.h"

#include "common/com/ComVariant.h"
#include "simulator/control/DispatchArgs.h"
#include "simulator/control/StandInIds.h"

#include <QtGlobal>

#include <oleauto.h>

#include <exception>
#include <string>
#include <utility>

using namespace standin;

namespace
{

struct SName
{
    const wchar_t* pszName;
    DISPID id;
};

constexpr SName kNames[] = {
    {L"StartServer", DISPID_START_SERVER},
    {L"StopServer", DISPID_STOP_SERVER},
    {L"Command", DISPID_COMMAND},
    {L"SetMonitor", DISPID_SET_MONITOR},
    {L"Port", DISPID_PORT},
    {L"DemoMode", DISPID_DEMO_MODE},
    {L"OrvantaServerProcessId", DISPID_SERVER_PROCESS_ID},
    {L"OrvantaConnected", DISPID_CONNECTED},
    {L"OrvantaLastStartError", DISPID_LAST_START_ERROR},
    {L"OrvantaTimeouts", DISPID_TIMEOUTS},
};

void SetLong(VARIANT* pResult, LONG value)
{
    if (pResult != nullptr)
    {
        VariantInit(pResult);
        pResult->vt = VT_I4;
        pResult->lVal = value;
    }
}

// The bytes as a byte-array VARIANT.
HRESULT ToCom(const QByteArray& bytes, VARIANT& out)
{
    return comvariant::ToComBytes({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())},
                                  out);
}

void Describe(EXCEPINFO* pExcepInfo, const std::string& what)
{
    if (pExcepInfo == nullptr)
    {
        return;
    }
    *pExcepInfo = EXCEPINFO{};
    pExcepInfo->scode = E_FAIL;
    pExcepInfo->bstrSource = SysAllocString(kProgId);
    pExcepInfo->bstrDescription =
        comvariant::ToBstr("The simulator's service control failed: " + what + ".");
}

} // namespace

CControlDispatch::CControlDispatch(EventFire fire) : m_fire(std::move(fire))
{
    VariantInit(&m_lentReply);
    m_control.SetEventSink([this](const std::string& strName, const CLoopbackClient::Data& data)
                           { return OnEvent(strName, data); });
}

CControlDispatch::~CControlDispatch()
{
    VariantClear(&m_lentReply);
}

DISPID CControlDispatch::IdOfName(const wchar_t* pszName)
{
    if (pszName == nullptr)
    {
        return DISPID_UNKNOWN;
    }
    for (const SName& name : kNames)
    {
        if (lstrcmpiW(name.pszName, pszName) == 0)
        {
            return name.id;
        }
    }
    return DISPID_UNKNOWN;
}

HRESULT CControlDispatch::Invoke(DISPID id, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                                 EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    try
    {
        m_fault.RaiseIfAimed(id);
        return Call(id, wFlags, pParams, pResult, puArgErr);
    }
    catch (const std::exception& error)
    {
        Describe(pExcepInfo, error.what());
    }
    catch (...)
    {
        Describe(pExcepInfo, "an unknown error");
    }
    return DISP_E_EXCEPTION;
}

HRESULT CControlDispatch::Call(DISPID id, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                               UINT* puArgErr)
{
    const CDispatchArgs args(pParams, puArgErr);
    const bool bMethod = (wFlags & DISPATCH_METHOD) != 0;
    const bool bGet = (wFlags & DISPATCH_PROPERTYGET) != 0;
    const bool bPut = (wFlags & DISPATCH_PROPERTYPUT) != 0;
    HRESULT hr = S_OK;
    switch (id)
    {
    case DISPID_START_SERVER:
    {
        std::string path;
        if (!bMethod)
        {
            break;
        }
        if (FAILED(hr = args.ExpectMethod(1)) || FAILED(hr = args.Text(0, path)))
        {
            return hr;
        }
        SetLong(pResult, m_control.StartServer(path));
        return S_OK;
    }
    case DISPID_STOP_SERVER:
        if (!bMethod)
        {
            break;
        }
        if (FAILED(hr = args.ExpectMethod(0)))
        {
            return hr;
        }
        SetLong(pResult, m_control.StopServer());
        return S_OK;
    case DISPID_COMMAND:
        if (!bMethod)
        {
            break;
        }
        return Command(pParams, pResult, puArgErr);
    case DISPID_SET_MONITOR:
    {
        std::int32_t on = 0;
        if (!bMethod)
        {
            break;
        }
        if (FAILED(hr = args.ExpectMethod(1)) || FAILED(hr = args.Long(0, on)))
        {
            return hr;
        }
        m_control.SetMonitor(on);
        return S_OK;
    }
    case DISPID_PORT:
    case DISPID_DEMO_MODE:
    {
        std::uint32_t value = 0;
        if (!bPut)
        {
            break;
        }
        if (FAILED(hr = args.ExpectPut()) || FAILED(hr = args.UnsignedLong(0, value)))
        {
            return hr;
        }
        id == DISPID_PORT ? m_control.PutPort(value) : m_control.PutDemoMode(value);
        return S_OK;
    }
    case DISPID_SERVER_PROCESS_ID:
        if (!bGet)
        {
            break;
        }
        if (FAILED(hr = args.ExpectGet()))
        {
            return hr;
        }
        SetLong(pResult, static_cast<LONG>(m_control.ServerProcessId()));
        return S_OK;
    case DISPID_CONNECTED:
        if (!bGet)
        {
            break;
        }
        if (FAILED(hr = args.ExpectGet()))
        {
            return hr;
        }
        if (pResult != nullptr)
        {
            VariantInit(pResult);
            pResult->vt = VT_BOOL;
            pResult->boolVal = m_control.IsConnected() ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    case DISPID_LAST_START_ERROR:
        if (!bGet)
        {
            break;
        }
        if (FAILED(hr = args.ExpectGet()))
        {
            return hr;
        }
        if (pResult != nullptr)
        {
            VariantInit(pResult);
            pResult->bstrVal = comvariant::ToBstr(m_control.LastStartError());
            if (pResult->bstrVal == nullptr)
            {
                return E_OUTOFMEMORY;
            }
            pResult->vt = VT_BSTR;
        }
        return S_OK;
    case DISPID_TIMEOUTS:
        if (!bMethod)
        {
            break;
        }
        return Timeouts(pParams, puArgErr);
    default:
        break;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CControlDispatch::Command(DISPPARAMS* pParams, VARIANT* pResult, UINT* puArgErr)
{
    const CDispatchArgs args(pParams, puArgErr);
    std::string name;
    VARIANT* pOutput = nullptr;
    CLoopbackClient::Data input;
    HRESULT hr = S_OK;
    if (FAILED(hr = args.ExpectMethod(3)) || FAILED(hr = args.Text(0, name)) ||
        FAILED(hr = args.VariantReference(2, pOutput)) || FAILED(hr = args.Bytes(1, input)))
    {
        return hr;
    }
    CLoopbackClient::Data output;
    const std::int32_t result =
        m_control.Command(name, input, pOutput != nullptr ? &output : nullptr);
    if (pOutput != nullptr)
    {
        VariantClear(pOutput);
        if (output && FAILED(hr = ToCom(*output, *pOutput)))
        {
            return hr;
        }
        ShapeReply(*pOutput);
    }
    SetLong(pResult, result);
    return S_OK;
}

void CControlDispatch::ShapeReply(VARIANT& reply)
{
    using EReply = CStandInFault::EReply;
    const EReply kind = m_fault.Reply();
    if (kind == EReply::AsSent || reply.vt != (VT_ARRAY | VT_UI1))
    {
        return;
    }
    if (kind == EReply::ArrayReference)
    {
        VariantClear(&m_lentReply);
        m_lentReply = reply;
        reply.vt = VT_BYREF | VT_ARRAY | VT_UI1;
        reply.pparray = &m_lentReply.parray;
        return;
    }
    VariantClear(&reply);
    switch (kind)
    {
    case EReply::Null:
        reply.vt = VT_NULL;
        break;
    case EReply::Error:
        reply.vt = VT_ERROR;
        reply.scode = DISP_E_PARAMNOTFOUND;
        break;
    case EReply::Short:
        reply.vt = VT_I2;
        reply.iVal = 1;
        break;
    case EReply::Text:
        reply.bstrVal = SysAllocString(L"reply");
        reply.vt = reply.bstrVal != nullptr ? VT_BSTR : VT_EMPTY;
        break;
    case EReply::AsSent:
    case EReply::ArrayReference:
        break;
    }
}

HRESULT CControlDispatch::Timeouts(DISPPARAMS* pParams, UINT* puArgErr)
{
    const CDispatchArgs args(pParams, puArgErr);
    ServerTimeouts timeouts;
    std::int32_t call = 0;
    std::int32_t connect = 0;
    std::int32_t stop = 0;
    HRESULT hr = S_OK;
    if (FAILED(hr = args.ExpectMethod(3)) || FAILED(hr = args.Long(0, call)) ||
        FAILED(hr = args.Long(1, connect)) || FAILED(hr = args.Long(2, stop)))
    {
        return hr;
    }
    timeouts.callMs = call;
    timeouts.connectMs = connect;
    timeouts.stopMs = stop;
    m_control.SetTimeouts(timeouts);
    return S_OK;
}

std::int32_t CControlDispatch::OnEvent(const std::string& strName,
                                       const CLoopbackClient::Data& bytes)
{
    VARIANT data;
    VariantInit(&data);
    if (bytes && FAILED(ToCom(*bytes, data)))
    {
        qWarning("Service control stand-in: the data of event %s could not be passed on.",
                 strName.c_str());
    }
    LONG result = 0;
    m_fire(strName.c_str(), data, result);
    VariantClear(&data);
    return result;
}
