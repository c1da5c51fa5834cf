#pragma once

#include "common/com/ComRefCounted.h"
#include "common/com/UntypedDispatch.h"
#include "simulator/control/ControlDispatch.h"
#include "simulator/control/ControlWindow.h"
#include "simulator/control/EventPoint.h"

#include <ocidl.h>
#include <oleidl.h>

#include <array>
#include <cstdint>

// The simulator's stand-in for the server maker's service control, one object of
// the single-threaded apartment: its dispatch interface and event point, and what
// a container needs to site, activate, save and close it. It works as well with no
// site at all.
class CStandInControl final
    : public CComRefCounted<CUntypedDispatch, IConnectionPointContainer, IProvideClassInfo2,
                            IOleObject, IOleInPlaceObject, IPersistStreamInit>
{
public:
    CStandInControl();

    CStandInControl(const CStandInControl&) = delete;
    CStandInControl& operator=(const CStandInControl&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

    // IDispatch, without type information: a host binds by dispatch id
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* pNames, UINT count, LCID lcid,
                                            DISPID* pIds) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pParams, VARIANT* pResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppPoint) override;

    // IProvideClassInfo2: the class as the embedded type library describes it
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppInfo) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* pGuid) override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pSite) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppSite) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR pszApp, LPCOLESTR pszObject) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* pMoniker) override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** ppMoniker) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pData, BOOL creation,
                                           DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** ppData) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG pMsg, IOleClientSite* pActiveSite, LONG index,
                                     HWND parent, LPCRECT pPlace) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnum) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE IsUpToDate() override;
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* ppszType) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* pSize) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* pSize) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pSink, DWORD* pCookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppEnum) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* pStatus) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pPalette) override;

    // IOleWindow, IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* pHwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pPlace, LPCRECT pClip) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;

    // IPersist, IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM pStream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM pStream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pSize) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;

private:
    // Destroyed only by the last Release.
    ~CStandInControl() override;

    // Asks the site to be active in place and makes the window in its window.
    HRESULT ActivateInPlace(IOleClientSite* pSite, bool show);

    CEventPoint m_eventPoint{*this};
    CControlDispatch m_dispatch;
    IOleClientSite* m_pClientSite = nullptr;
    IOleInPlaceSite* m_pInPlaceSite = nullptr;
    CControlWindow m_window;
    // The state that a container keeps for the control; the stand-in only hands it back.
    std::array<std::uint8_t, 32> m_state{};
};
