#pragma once

#include "corvane/control/ControlTransport.h"
#include "corvane/control/com/UntypedDispatch.h"

#include <oaidl.h>

// Receives the control's ServiceEvent through its connection point: answers to
// the control's event interface and IDispatch, and hands each event, converted to
// the program's variants, to the sink that the host names, writing its result
// back. Events of other dispatch ids are taken and ignored. A COM object with its
// own reference count; it starts with one reference, its creator's.
class CEventSink final : public CUntypedDispatch
{
public:
    explicit CEventSink(REFIID iidEvents);

    CEventSink(const CEventSink&) = delete;
    CEventSink& operator=(const CEventSink&) = delete;

    // Null: events are taken and answered with 0.
    void SetTarget(ServiceEventProc proc, void* pUser);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                        UINT* puArgErr) override;

private:
    ~CEventSink() = default;

    LONG m_cRef = 1;
    IID m_iidEvents;
    ServiceEventProc m_proc = nullptr;
    void* m_pUser = nullptr;
};
