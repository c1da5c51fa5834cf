#include "simulator/control/StandInControl.h"

#include "simulator/control/ModuleCount.h"
#include "simulator/control/PointEnum.h"
#include "simulator/control/StandInIds.h"
#include "simulator/control/TypeLibrary.h"

#include <olectl.h>

#include <algorithm>
#include <new>

namespace
{

template <typename T> void ReleaseAndClear(T*& pointer)
{
    if (pointer != nullptr)
    {
        pointer->Release();
        pointer = nullptr;
    }
}

} // namespace

CStandInControl::CStandInControl()
    : m_dispatch([this](const char* pszName, VARIANT& data, LONG& result)
                 { m_eventPoint.Fire(pszName, data, result, m_dispatch.Fault()); })
{
    standin::ObjectCreated();
}

CStandInControl::~CStandInControl()
{
    // No sink hears of what the server sends while it is stopped.
    m_eventPoint.ReleaseSinks();
    m_dispatch.StopServer();
    InPlaceDeactivate();
    ReleaseAndClear(m_pClientSite);
    standin::ObjectDestroyed();
}

HRESULT CStandInControl::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (m_dispatch.Fault().Refuses(riid))
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
    {
        *ppv = static_cast<IDispatch*>(this);
    }
    else if (IsEqualIID(riid, IID_IConnectionPointContainer))
    {
        *ppv = static_cast<IConnectionPointContainer*>(this);
    }
    else if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2))
    {
        *ppv = static_cast<IProvideClassInfo2*>(this);
    }
    else if (IsEqualIID(riid, IID_IOleObject))
    {
        *ppv = static_cast<IOleObject*>(this);
    }
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
    {
        *ppv = static_cast<IOleInPlaceObject*>(this);
    }
    else if (IsEqualIID(riid, IID_IPersist) || IsEqualIID(riid, IID_IPersistStreamInit))
    {
        *ppv = static_cast<IPersistStreamInit*>(this);
    }
    else
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT CStandInControl::GetIDsOfNames(REFIID, LPOLESTR* pNames, UINT count, LCID, DISPID* pIds)
{
    if (pNames == nullptr || pIds == nullptr || count == 0)
    {
        return E_INVALIDARG;
    }
    // No member takes its arguments by name.
    std::fill(pIds, pIds + count, DISPID_UNKNOWN);
    pIds[0] = CControlDispatch::IdOfName(pNames[0]);
    return pIds[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CStandInControl::Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams,
                                VARIANT* pResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    // A sink may release its last reference to the control during the call.
    AddRef();
    const HRESULT hr = m_dispatch.Invoke(id, wFlags, pParams, pResult, pExcepInfo, puArgErr);
    Release();
    return hr;
}

HRESULT CStandInControl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    if (ppEnum == nullptr)
    {
        return E_POINTER;
    }
    *ppEnum = new (std::nothrow) CPointEnum(&m_eventPoint);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CStandInControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppPoint)
{
    if (ppPoint == nullptr)
    {
        return E_POINTER;
    }
    if (!IsEqualIID(riid, standin::kEventIid))
    {
        *ppPoint = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    m_eventPoint.AddRef();
    *ppPoint = &m_eventPoint;
    return S_OK;
}

HRESULT CStandInControl::GetClassInfo(ITypeInfo** ppInfo)
{
    if (ppInfo == nullptr)
    {
        return E_POINTER;
    }
    return standin::ClassTypeInfo(ppInfo);
}

HRESULT CStandInControl::GetGUID(DWORD kind, GUID* pGuid)
{
    if (pGuid == nullptr)
    {
        return E_POINTER;
    }
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
    {
        *pGuid = GUID_NULL;
        return E_INVALIDARG;
    }
    *pGuid = standin::kEventIid;
    return S_OK;
}

HRESULT CStandInControl::SetClientSite(IOleClientSite* pSite)
{
    if (pSite != nullptr)
    {
        pSite->AddRef();
    }
    ReleaseAndClear(m_pClientSite);
    m_pClientSite = pSite;
    return S_OK;
}

HRESULT CStandInControl::GetClientSite(IOleClientSite** ppSite)
{
    if (ppSite == nullptr)
    {
        return E_POINTER;
    }
    *ppSite = m_pClientSite;
    if (m_pClientSite != nullptr)
    {
        m_pClientSite->AddRef();
    }
    return S_OK;
}

HRESULT CStandInControl::SetHostNames(LPCOLESTR, LPCOLESTR)
{
    return S_OK;
}

HRESULT CStandInControl::Close(DWORD)
{
    InPlaceDeactivate();
    m_dispatch.StopServer();
    m_eventPoint.ReleaseSinks();
    return S_OK;
}

HRESULT CStandInControl::SetMoniker(DWORD, IMoniker*)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetMoniker(DWORD, DWORD, IMoniker** ppMoniker)
{
    if (ppMoniker != nullptr)
    {
        *ppMoniker = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CStandInControl::InitFromData(IDataObject*, BOOL, DWORD)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetClipboardData(DWORD, IDataObject** ppData)
{
    if (ppData != nullptr)
    {
        *ppData = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CStandInControl::DoVerb(LONG verb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND, LPCRECT)
{
    switch (verb)
    {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_SHOW:
        return ActivateInPlace(pActiveSite != nullptr ? pActiveSite : m_pClientSite,
                               verb == OLEIVERB_SHOW);
    case OLEIVERB_HIDE:
        m_window.Show(false);
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

HRESULT CStandInControl::ActivateInPlace(IOleClientSite* pSite, bool show)
{
    if (m_pInPlaceSite == nullptr)
    {
        if (pSite == nullptr)
        {
            return E_UNEXPECTED;
        }
        IOleInPlaceSite* pInPlaceSite = nullptr;
        if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite,
                                         reinterpret_cast<void**>(&pInPlaceSite))))
        {
            return E_NOINTERFACE;
        }
        if (pInPlaceSite->CanInPlaceActivate() != S_OK)
        {
            pInPlaceSite->Release();
            return E_FAIL;
        }
        pInPlaceSite->OnInPlaceActivate();
        m_pInPlaceSite = pInPlaceSite;
        HWND parent = nullptr;
        IOleInPlaceFrame* pFrame = nullptr;
        IOleInPlaceUIWindow* pDocument = nullptr;
        RECT place{};
        RECT clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof(frameInfo);
        if (FAILED(m_pInPlaceSite->GetWindow(&parent)) ||
            FAILED(
                m_pInPlaceSite->GetWindowContext(&pFrame, &pDocument, &place, &clip, &frameInfo)))
        {
            InPlaceDeactivate();
            return E_FAIL;
        }
        ReleaseAndClear(pFrame);
        ReleaseAndClear(pDocument);
        if (!m_window.Create(parent, place))
        {
            InPlaceDeactivate();
            return E_FAIL;
        }
    }
    m_window.Show(show || m_dispatch.Fault().ShowsWindow());
    return S_OK;
}

HRESULT CStandInControl::EnumVerbs(IEnumOLEVERB** ppEnum)
{
    if (ppEnum != nullptr)
    {
        *ppEnum = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CStandInControl::Update()
{
    return S_OK;
}

HRESULT CStandInControl::IsUpToDate()
{
    return S_OK;
}

HRESULT CStandInControl::GetUserClassID(CLSID* pClsid)
{
    return GetClassID(pClsid);
}

HRESULT CStandInControl::GetUserType(DWORD, LPOLESTR* ppszType)
{
    if (ppszType != nullptr)
    {
        *ppszType = nullptr;
    }
    return OLE_S_USEREG;
}

HRESULT CStandInControl::SetExtent(DWORD, SIZEL*)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetExtent(DWORD, SIZEL*)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::Advise(IAdviseSink*, DWORD* pCookie)
{
    if (pCookie != nullptr)
    {
        *pCookie = 0;
    }
    return E_NOTIMPL;
}

HRESULT CStandInControl::Unadvise(DWORD)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::EnumAdvise(IEnumSTATDATA** ppEnum)
{
    if (ppEnum != nullptr)
    {
        *ppEnum = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetMiscStatus(DWORD, DWORD* pStatus)
{
    if (pStatus == nullptr)
    {
        return E_POINTER;
    }
    *pStatus = standin::kMiscStatus;
    return S_OK;
}

HRESULT CStandInControl::SetColorScheme(LOGPALETTE*)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetWindow(HWND* pHwnd)
{
    if (pHwnd == nullptr)
    {
        return E_POINTER;
    }
    *pHwnd = m_window.Handle();
    return *pHwnd != nullptr ? S_OK : E_FAIL;
}

HRESULT CStandInControl::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::InPlaceDeactivate()
{
    m_window.Destroy();
    if (m_pInPlaceSite != nullptr)
    {
        m_pInPlaceSite->OnInPlaceDeactivate();
        ReleaseAndClear(m_pInPlaceSite);
    }
    return S_OK;
}

HRESULT CStandInControl::UIDeactivate()
{
    return S_OK;
}

HRESULT CStandInControl::SetObjectRects(LPCRECT pPlace, LPCRECT)
{
    if (pPlace == nullptr)
    {
        return E_POINTER;
    }
    m_window.Move(*pPlace);
    return S_OK;
}

HRESULT CStandInControl::ReactivateAndUndo()
{
    return E_NOTIMPL;
}

HRESULT CStandInControl::GetClassID(CLSID* pClsid)
{
    if (pClsid == nullptr)
    {
        return E_POINTER;
    }
    *pClsid = standin::kClassId;
    return S_OK;
}

HRESULT CStandInControl::IsDirty()
{
    return S_FALSE;
}

HRESULT CStandInControl::Load(LPSTREAM pStream)
{
    if (pStream == nullptr)
    {
        return E_POINTER;
    }
    // Any bytes are a state; a shorter stream leaves the rest zero.
    m_state.fill(0);
    ULONG read = 0;
    const HRESULT hr = pStream->Read(m_state.data(), static_cast<ULONG>(m_state.size()), &read);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CStandInControl::Save(LPSTREAM pStream, BOOL)
{
    if (pStream == nullptr)
    {
        return E_POINTER;
    }
    ULONG written = 0;
    const HRESULT hr = pStream->Write(m_state.data(), static_cast<ULONG>(m_state.size()), &written);
    if (FAILED(hr))
    {
        return hr;
    }
    return written == m_state.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT CStandInControl::GetSizeMax(ULARGE_INTEGER* pSize)
{
    if (pSize == nullptr)
    {
        return E_POINTER;
    }
    pSize->QuadPart = m_state.size();
    return S_OK;
}

HRESULT CStandInControl::InitNew()
{
    m_state.fill(0);
    return S_OK;
}
