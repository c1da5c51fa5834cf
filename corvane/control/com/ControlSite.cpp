#include "corvane/control/com/ControlSite.h"

#include <olectl.h>

CControlSite::CControlSite(HWND hwnd, const RECT& rect) : m_hwnd(hwnd), m_rect(rect) {}

STDMETHODIMP CControlSite::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
    {
        *ppv = static_cast<IOleClientSite*>(this);
    }
    else if (IsEqualIID(riid, IID_IOleInPlaceSite))
    {
        *ppv = static_cast<IOleInPlaceSite*>(this);
    }
    else if (IsEqualIID(riid, IID_IOleWindow))
    {
        *ppv = static_cast<IOleWindow*>(static_cast<IOleInPlaceSite*>(this));
    }
    else if (IsEqualIID(riid, IID_IOleInPlaceFrame) || IsEqualIID(riid, IID_IOleInPlaceUIWindow))
    {
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    }
    else if (IsEqualIID(riid, IID_IDispatch))
    {
        *ppv = static_cast<IDispatch*>(this);
    }
    else
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The control's state is never saved: a new instance starts from the template.
STDMETHODIMP CControlSite::SaveObject()
{
    return S_OK;
}

STDMETHODIMP CControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != nullptr)
    {
        *ppmk = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer != nullptr)
    {
        *ppContainer = nullptr;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CControlSite::ShowObject()
{
    return S_OK;
}

STDMETHODIMP CControlSite::OnShowWindow(BOOL)
{
    return S_OK;
}

STDMETHODIMP CControlSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::GetWindow(HWND* phwnd)
{
    if (phwnd == nullptr)
    {
        return E_POINTER;
    }
    *phwnd = m_hwnd;
    return S_OK;
}

STDMETHODIMP CControlSite::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::CanInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP CControlSite::OnInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP CControlSite::OnUIActivate()
{
    return S_OK;
}

STDMETHODIMP CControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                            LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame == nullptr || ppDoc == nullptr || lprcPosRect == nullptr ||
        lprcClipRect == nullptr || lpFrameInfo == nullptr)
    {
        return E_POINTER;
    }
    *ppFrame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *ppDoc = nullptr;
    *lprcPosRect = m_rect;
    *lprcClipRect = m_rect;
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = m_hwnd;
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP CControlSite::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP CControlSite::OnInPlaceDeactivate()
{
    return S_OK;
}

STDMETHODIMP CControlSite::DiscardUndoState()
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (lprcPosRect == nullptr)
    {
        return E_POINTER;
    }
    m_rect = *lprcPosRect;
    return S_OK;
}

STDMETHODIMP CControlSite::GetBorder(LPRECT)
{
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CControlSite::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CControlSite::SetBorderSpace(LPCBORDERWIDTHS)
{
    return S_OK;
}

STDMETHODIMP CControlSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR)
{
    return S_OK;
}

STDMETHODIMP CControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS)
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::SetMenu(HMENU, HOLEMENU, HWND)
{
    return S_OK;
}

STDMETHODIMP CControlSite::RemoveMenus(HMENU)
{
    return E_NOTIMPL;
}

STDMETHODIMP CControlSite::SetStatusText(LPCOLESTR)
{
    return S_OK;
}

STDMETHODIMP CControlSite::EnableModeless(BOOL)
{
    return S_OK;
}

STDMETHODIMP CControlSite::TranslateAccelerator(LPMSG, WORD)
{
    return S_FALSE;
}

STDMETHODIMP CControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

// The control runs, never designed: user mode, no user interface of its own.
STDMETHODIMP CControlSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*,
                                  VARIANT* pVarResult, EXCEPINFO*, UINT*)
{
    if ((wFlags & DISPATCH_PROPERTYGET) == 0 || pVarResult == nullptr)
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    VariantInit(pVarResult);
    switch (dispIdMember)
    {
    case DISPID_AMBIENT_USERMODE:
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = VARIANT_TRUE;
        return S_OK;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = VARIANT_FALSE;
        return S_OK;
    case DISPID_AMBIENT_LOCALEID:
        pVarResult->vt = VT_I4;
        pVarResult->lVal = static_cast<LONG>(GetUserDefaultLCID());
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
