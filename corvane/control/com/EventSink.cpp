#include "corvane/control/com/EventSink.h"

#include "corvane/control/VxsvcContract.h"
#include "corvane/control/com/ComVariant.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

namespace
{

// The event's arguments, last first as dispatch passes them.
constexpr UINT kEventArgs = 4;
constexpr UINT kArgName = 3;
constexpr UINT kArgData = 2;
constexpr UINT kArgResult = 1;

// The text of an argument that is a string or a reference to one.
bool ArgText(const VARIANT& arg, std::string& text)
{
    if (arg.vt == VT_BSTR)
    {
        text = comvariant::FromBstr(arg.bstrVal);
        return true;
    }
    if (arg.vt == (VT_BYREF | VT_BSTR) && arg.pbstrVal != nullptr)
    {
        text = comvariant::FromBstr(*arg.pbstrVal);
        return true;
    }
    return false;
}

} // namespace

CEventSink::CEventSink(REFIID iidEvents) : m_iidEvents(iidEvents) {}

void CEventSink::SetTarget(ServiceEventProc proc, void* pUser)
{
    m_proc = proc;
    m_pUser = pUser;
}

STDMETHODIMP CEventSink::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, m_iidEvents))
    {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEventSink::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) CEventSink::Release()
{
    const LONG cRef = InterlockedDecrement(&m_cRef);
    if (cRef == 0)
    {
        delete this;
    }
    return static_cast<ULONG>(cRef);
}

STDMETHODIMP CEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CEventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams,
                                VARIANT*, EXCEPINFO*, UINT* puArgErr)
{
    if (dispIdMember != vxsvc::DISPID_ServiceEvent)
    {
        return S_OK;
    }
    if (pDispParams == nullptr || pDispParams->cArgs != kEventArgs)
    {
        qWarning("Service control: an event came with %u arguments instead of %u; it is ignored.",
                 pDispParams == nullptr ? 0u : pDispParams->cArgs, kEventArgs);
        return DISP_E_BADPARAMCOUNT;
    }
    VARIANT* args = pDispParams->rgvarg;
    std::string strName;
    if (!ArgText(args[kArgName], strName))
    {
        if (puArgErr != nullptr)
        {
            *puArgErr = kArgName;
        }
        qWarning("Service control: an event came without its name; it is ignored.");
        return DISP_E_TYPEMISMATCH;
    }
    automation::Variant data;
    if (const HRESULT hr = comvariant::FromCom(args[kArgData], data); FAILED(hr))
    {
        qWarning("Service control: the data of event %s cannot be read (0x%08lX); the handler "
                 "gets none.",
                 strName.c_str(), static_cast<unsigned long>(hr));
    }
    automation::Variant reserved;
    std::int32_t result = 0;
    if (m_proc != nullptr)
    {
        m_proc(m_pUser, strName.c_str(), &data, &result, &reserved);
    }
    automation::VariantClear(&data);
    automation::VariantClear(&reserved);
    const VARIANT& resultArg = args[kArgResult];
    if (resultArg.vt == (VT_BYREF | VT_I4) && resultArg.plVal != nullptr)
    {
        *resultArg.plVal = result;
    }
    return S_OK;
}
