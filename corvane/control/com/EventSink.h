#pragma once

#include "common/com/ComRefCounted.h"
#include "common/com/UntypedDispatch.h"
#include "corvane/control/ControlTransport.h"

#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QObject;

// Receives the control's ServiceEvent through its connection point: answers to
// the control's event interface and IDispatch, and hands each event, its data read
// out of the system's variant once, to the sink that the host names, writing its result
// back. The control may pass the name as a text or a reference to one, the data as
// a reference to a variant or as a byte array by value or by reference, and the
// result by reference or not at all; data that is not a byte array is none. Events
// of other dispatch ids are taken and ignored.
//
// The handler runs only on the thread that made the sink (the user-interface
// thread). An event that a control fires from a thread of its own is copied and
// carried there through the toolkit's event loop, in the order it came; the firing
// thread, which cannot wait for that, gets 0 as the result. A COM object with its
// own reference count; it starts with one reference, its creator's.
class CEventSink final : public CComRefCounted<CUntypedDispatch>
{
public:
    explicit CEventSink(REFIID iidEvents);

    CEventSink(const CEventSink&) = delete;
    CEventSink& operator=(const CEventSink&) = delete;

    // Null: events are taken and answered with 0. On the user-interface thread.
    void SetTarget(ServiceEventProc proc, void* pUser);
    // No event reaches the target any more, nor does one still being carried. On
    // the user-interface thread, before the host lets the sink go.
    void Detach();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                        UINT* puArgErr) override;

private:
    // One event as copied from the control's arguments; without `bytes` it has no data.
    struct SEvent
    {
        std::string strName;
        std::optional<std::vector<std::uint8_t>> bytes;
    };

    ~CEventSink() override;

    // Calls the target on the user-interface thread; its result.
    std::int32_t Deliver(const SEvent& event);
    // From another thread: posts the event to the user-interface thread.
    void Carry(SEvent event);

    IID m_iidEvents;
    DWORD m_uiThread;
    ServiceEventProc m_proc = nullptr;
    void* m_pUser = nullptr;
    // Lives on the user-interface thread; what is posted to it runs there, and
    // what is still posted when it goes is dropped with it.
    std::mutex m_carrierLock;
    std::unique_ptr<QObject> m_pCarrier;
};
