#include "simulator/control/PointEnum.h"

#include "simulator/control/ModuleCount.h"

#include <new>

CPointEnum::CPointEnum(IConnectionPoint* pPoint, ULONG position)
    : m_pPoint(pPoint), m_position(position)
{
    m_pPoint->AddRef();
    standin::ObjectCreated();
}

CPointEnum::~CPointEnum()
{
    m_pPoint->Release();
    standin::ObjectDestroyed();
}

HRESULT CPointEnum::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumConnectionPoints))
    {
        *ppv = static_cast<IEnumConnectionPoints*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CPointEnum::Next(ULONG count, IConnectionPoint** ppPoints, ULONG* pFetched)
{
    if (ppPoints == nullptr || (count > 1 && pFetched == nullptr))
    {
        return E_POINTER;
    }
    ULONG fetched = 0;
    if (count > 0 && m_position == 0)
    {
        m_pPoint->AddRef();
        ppPoints[0] = m_pPoint;
        fetched = 1;
        m_position = 1;
    }
    if (pFetched != nullptr)
    {
        *pFetched = fetched;
    }
    return fetched == count ? S_OK : S_FALSE;
}

HRESULT CPointEnum::Skip(ULONG count)
{
    const bool bAll = m_position + count <= 1;
    m_position = bAll ? m_position + count : 1;
    return bAll ? S_OK : S_FALSE;
}

HRESULT CPointEnum::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT CPointEnum::Clone(IEnumConnectionPoints** ppEnum)
{
    if (ppEnum == nullptr)
    {
        return E_POINTER;
    }
    *ppEnum = new (std::nothrow) CPointEnum(m_pPoint, m_position);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}
