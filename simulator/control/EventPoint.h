#pragma once

#include "simulator/control/StandInFault.h"

#include <ocidl.h>

#include <map>

// The connection point of the stand-in's ServiceEvent. It lives inside the
// control and counts its references there. Each advised sink is held until it is
// unadvised, the control is closed or the control ends.
class CEventPoint final : public IConnectionPoint
{
public:
    explicit CEventPoint(IConnectionPointContainer& container);
    ~CEventPoint();

    CEventPoint(const CEventPoint&) = delete;
    CEventPoint& operator=(const CEventPoint&) = delete;

    // Calls every sink advised now, in turn, with the event's four arguments in the
    // form `fault` aims at, from a thread of its own when it says so (waiting until
    // that thread has returned).
    void Fire(const char* pszName, VARIANT& data, LONG& result, const CStandInFault& fault);
    void ReleaseSinks();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // Not CComRefCounted: a member of the control, the point is never deleted on its
    // own, so its references are the control's and keep the control alive.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIid) override;
    HRESULT STDMETHODCALLTYPE
    GetConnectionPointContainer(IConnectionPointContainer** ppContainer) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pSink, DWORD* pCookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

private:
    void FireHere(const char* pszName, VARIANT& data, LONG& result, CStandInFault::EEventArgs form);

    IConnectionPointContainer& m_container;
    std::map<DWORD, IDispatch*> m_sinks;
    DWORD m_nextCookie = 1;
};
