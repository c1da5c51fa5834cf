#include "simulator/control/EventPoint.h"

#include "common/com/ComVariant.h"
#include "simulator/control/StandInIds.h"

#include <oleauto.h>
#include <olectl.h>

#include <thread>
#include <vector>

CEventPoint::CEventPoint(IConnectionPointContainer& container) : m_container(container) {}

CEventPoint::~CEventPoint()
{
    ReleaseSinks();
}

void CEventPoint::Fire(const char* pszName, VARIANT& data, LONG& result, const CStandInFault& fault)
{
    if (!fault.FiresFromThread())
    {
        FireHere(pszName, data, result, fault.EventArgs());
        return;
    }
    // As a control with a worker thread of its own would: the sinks are called from
    // it, unmarshalled. The caller waits, so nothing here runs beside it.
    std::thread thread([&] { FireHere(pszName, data, result, fault.EventArgs()); });
    thread.join();
}

void CEventPoint::FireHere(const char* pszName, VARIANT& data, LONG& result,
                           CStandInFault::EEventArgs form)
{
    using EEventArgs = CStandInFault::EEventArgs;
    // A sink may unadvise itself or others while it is called: the call goes to
    // those advised when the event came, each kept alive for it.
    std::vector<IDispatch*> sinks;
    for (const auto& [cookie, pSink] : m_sinks)
    {
        pSink->AddRef();
        sinks.push_back(pSink);
    }
    BSTR name = comvariant::ToBstr(pszName);
    VARIANT args[4];
    for (VARIANT& arg : args)
    {
        VariantInit(&arg);
    }
    VARIANT reserved;
    VariantInit(&reserved);
    args[3].vt = VT_BSTR;
    args[3].bstrVal = name;
    args[2].vt = VT_BYREF | VT_VARIANT;
    args[2].pvarVal = &data;
    args[1].vt = VT_BYREF | VT_I4;
    args[1].plVal = &result;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &reserved;
    const bool bBytes = data.vt == (VT_ARRAY | VT_UI1);
    switch (form)
    {
    case EEventArgs::ByValue:
        // A shallow copy: the array stays the caller's.
        args[2] = data;
        break;
    case EEventArgs::ByReference:
        args[3].vt = VT_BYREF | VT_BSTR;
        args[3].pbstrVal = &name;
        if (bBytes)
        {
            args[2].vt = VT_BYREF | VT_ARRAY | VT_UI1;
            args[2].pparray = &data.parray;
        }
        break;
    case EEventArgs::Unanswered:
        args[1].vt = VT_ERROR;
        args[1].scode = DISP_E_PARAMNOTFOUND;
        break;
    case EEventArgs::VariantReference:
        break;
    }
    DISPPARAMS params{args, nullptr, 4, 0};
    for (IDispatch* pSink : sinks)
    {
        pSink->Invoke(standin::kServiceEventId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                      &params, nullptr, nullptr, nullptr);
        // A sink that stored something in the unused argument gets it freed here.
        VariantClear(&reserved);
        pSink->Release();
    }
    SysFreeString(name);
}

void CEventPoint::ReleaseSinks()
{
    std::map<DWORD, IDispatch*> sinks;
    sinks.swap(m_sinks);
    for (const auto& [cookie, pSink] : sinks)
    {
        pSink->Release();
    }
}

HRESULT CEventPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint))
    {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CEventPoint::AddRef()
{
    return m_container.AddRef();
}

ULONG CEventPoint::Release()
{
    return m_container.Release();
}

HRESULT CEventPoint::GetConnectionInterface(IID* pIid)
{
    if (pIid == nullptr)
    {
        return E_POINTER;
    }
    *pIid = standin::kEventIid;
    return S_OK;
}

HRESULT CEventPoint::GetConnectionPointContainer(IConnectionPointContainer** ppContainer)
{
    if (ppContainer == nullptr)
    {
        return E_POINTER;
    }
    m_container.AddRef();
    *ppContainer = &m_container;
    return S_OK;
}

HRESULT CEventPoint::Advise(IUnknown* pSink, DWORD* pCookie)
{
    if (pSink == nullptr || pCookie == nullptr)
    {
        return E_POINTER;
    }
    *pCookie = 0;
    void* pDispatch = nullptr;
    if (FAILED(pSink->QueryInterface(standin::kEventIid, &pDispatch)) &&
        FAILED(pSink->QueryInterface(IID_IDispatch, &pDispatch)))
    {
        return CONNECT_E_CANNOTCONNECT;
    }
    *pCookie = m_nextCookie++;
    m_sinks[*pCookie] = static_cast<IDispatch*>(pDispatch);
    return S_OK;
}

HRESULT CEventPoint::Unadvise(DWORD cookie)
{
    const auto it = m_sinks.find(cookie);
    if (it == m_sinks.end())
    {
        return CONNECT_E_NOCONNECTION;
    }
    IDispatch* pSink = it->second;
    m_sinks.erase(it);
    pSink->Release();
    return S_OK;
}

HRESULT CEventPoint::EnumConnections(IEnumConnections** ppEnum)
{
    if (ppEnum != nullptr)
    {
        *ppEnum = nullptr;
    }
    return E_NOTIMPL;
}
