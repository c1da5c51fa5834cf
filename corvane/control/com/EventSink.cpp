#include "corvane/control/com/EventSink.h"

#include "common/com/ComVariant.h"
#include "corvane/control/VxsvcContract.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

#include <utility>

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

// The bytes of the data argument, by value or behind a reference to a variant or to
// an array; S_FALSE when it holds no byte array.
HRESULT ArgBytes(const VARIANT& arg, std::vector<std::uint8_t>& bytes)
{
    const VARIANT* pValue = &arg;
    if (arg.vt == (VT_BYREF | VT_VARIANT))
    {
        pValue = arg.pvarVal;
    }
    VARIANT array;
    VariantInit(&array);
    if (pValue != nullptr && pValue->vt == (VT_BYREF | VT_ARRAY | VT_UI1))
    {
        // A view of the control's array, not owned: it is never cleared here.
        array.vt = VT_ARRAY | VT_UI1;
        array.parray = pValue->pparray != nullptr ? *pValue->pparray : nullptr;
        pValue = array.parray != nullptr ? &array : nullptr;
    }
    if (pValue == nullptr)
    {
        bytes.clear();
        return S_FALSE;
    }
    return comvariant::ReadBytes(*pValue, bytes);
}

} // namespace

CEventSink::CEventSink(REFIID iidEvents)
    : m_iidEvents(iidEvents), m_uiThread(GetCurrentThreadId()),
      m_pCarrier(std::make_unique<QObject>())
{
}

CEventSink::~CEventSink() = default;

void CEventSink::SetTarget(ServiceEventProc proc, void* pUser)
{
    m_proc = proc;
    m_pUser = pUser;
}

void CEventSink::Detach()
{
    SetTarget(nullptr, nullptr);
    std::unique_ptr<QObject> pCarrier;
    {
        const std::lock_guard<std::mutex> lock(m_carrierLock);
        pCarrier.swap(m_pCarrier);
    }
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
    SEvent event;
    if (!ArgText(args[kArgName], event.strName))
    {
        if (puArgErr != nullptr)
        {
            *puArgErr = kArgName;
        }
        qWarning("Service control: an event came without its name; it is ignored.");
        return DISP_E_TYPEMISMATCH;
    }
    std::int32_t result = 0;
    std::vector<std::uint8_t> bytes;
    if (const HRESULT hr = ArgBytes(args[kArgData], bytes); FAILED(hr))
    {
        qWarning("Service control: the data of event %s cannot be read (0x%08lX); it is not "
                 "handled.",
                 event.strName.c_str(), static_cast<unsigned long>(hr));
        result = -1;
    }
    else
    {
        if (hr == S_OK)
        {
            event.bytes = std::move(bytes);
        }
        if (GetCurrentThreadId() == m_uiThread)
        {
            result = Deliver(event);
        }
        else
        {
            // The firing thread gets 0: the handler runs later, on its own thread.
            Carry(std::move(event));
        }
    }
    const VARIANT& resultArg = args[kArgResult];
    if (resultArg.vt == (VT_BYREF | VT_I4) && resultArg.plVal != nullptr)
    {
        *resultArg.plVal = result;
    }
    return S_OK;
}

std::int32_t CEventSink::Deliver(const SEvent& event)
{
    std::int32_t result = 0;
    if (m_proc != nullptr)
    {
        m_proc(m_pUser, event.strName.c_str(), event.bytes ? &*event.bytes : nullptr, &result);
    }
    return result;
}

void CEventSink::Carry(SEvent event)
{
    const std::lock_guard<std::mutex> lock(m_carrierLock);
    if (!m_pCarrier)
    {
        qWarning("Service control: event %s came from another thread after the control was "
                 "closed; it is dropped.",
                 event.strName.c_str());
        return;
    }
    // The sink outlives its carrier (Detach comes before the host's last Release),
    // so whatever still runs here finds it.
    QMetaObject::invokeMethod(
        m_pCarrier.get(), [this, event = std::move(event)] { Deliver(event); },
        Qt::QueuedConnection);
}
